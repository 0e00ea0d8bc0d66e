#pragma once

#include "Core/Math/Vector2D.h"
#include "Object/ObjectGlobals.h"
#include "Slate/Application/SlateApplication.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"

#include <memory>

class FSlateRenderer;

// A bare engine whose game viewport has a window of the given size, for what an actor adds to the
// viewport while its world is the test's own; the Slate application draws with Renderer (none:
// nothing is drawn). Both go at the end of the scope.
class FGameViewportScope
{
public:
    explicit FGameViewportScope(FVector2D WindowSize = FVector2D(1280.0, 720.0),
                                std::shared_ptr<FSlateRenderer> Renderer = nullptr)
    {
        FSlateApplication::Create(std::move(Renderer));
        GEngine = NewObject<UEngine>(nullptr, "GameViewportScopeEngine");
        GEngine->Init();
        GEngine->GameViewport->CreateViewportWindow(WindowSize);
    }
    ~FGameViewportScope()
    {
        GEngine->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
        GEngine = nullptr;
        FSlateApplication::Shutdown();
    }
    FGameViewportScope(const FGameViewportScope&) = delete;
    FGameViewportScope& operator=(const FGameViewportScope&) = delete;

    UGameViewportClient* GetViewport() const { return GEngine->GameViewport; }
};
