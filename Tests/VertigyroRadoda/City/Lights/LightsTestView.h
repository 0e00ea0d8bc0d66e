/*
 * Gives light tests a fixed view: 1920 by 1080 pixels, a 90 degree field of view and a camera that
 * sits where MoveCamera puts it. The player's camera manager takes its view from the target actor,
 * so a move places that actor first and updates the manager after it.
 */
#pragma once

#include "Render/Backend/RenderBackend.h"
#include "Render/Backend/RenderFrameHook.h"
#include "World/Actor.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"

// A back end that draws nothing into a window of a chosen size.
class FSizedTestRenderBackend : public IRenderBackend
{
public:
    const char* GetName() const override { return "SizedTest"; }
    void RenderFrame(const FRenderScene&, const FMinimalViewInfo&) override {}
    float GetMeasuredSceneLuminanceNits() const override { return 0.0f; }
    FIntPoint GetViewportSize() const override { return Size; }

    FIntPoint Size = FIntPoint(1920, 1080);
};

// A world with a player whose camera follows a plain actor, drawn by a 1920-pixel-wide back end.
struct FLightsTestView
{
    FLightsTestView() : Hook(Backend)
    {
        Player = World->SpawnActor<APlayerController>();
        Target = World->SpawnActor<AActor>();
        USceneComponent* const Root = NewObject<USceneComponent>(Target);
        Target->SetRootComponent(Root);
        Root->RegisterComponent();
        Player->SetViewTarget(Target);
        Player->PlayerCameraManager->SetFOV(90.0f);
        MoveCamera(FVector::ZeroVector, FRotator::ZeroRotator);
    }

    void MoveCamera(const FVector& Location, const FRotator& Rotation)
    {
        Target->SetActorLocationAndRotation(Location, Rotation);
        // No world tick runs in here, so the manager is updated by hand to take up the actor's new
        // place.
        Player->PlayerCameraManager->UpdateCamera(0.016f);
    }

    FTestWorld World;
    FSizedTestRenderBackend Backend;
    // Declared after Backend, which its constructor takes. Members are destroyed in reverse order,
    // so the hook goes before the back end.
    FRenderFrameHook Hook;
    APlayerController* Player = nullptr;
    AActor* Target = nullptr;
};
