#pragma once

#include "Slate/Rendering/DrawElements.h"
#include "Slate/Rendering/ElementBatcher.h"
#include "Slate/Rendering/SlateRenderer.h"

#include <memory>
#include <vector>

class SWindow;
class SWidget;

// The toolkit's hub: the windows, the renderer, the application scale and the per-frame work.
// Tick runs in the engine's Slate stage (before the world); TickAndDrawWidgets after the world:
// every window is measured, painted into its element list, batched and handed to the renderer.
class FSlateApplication
{
public:
    static FSlateApplication& Create(std::shared_ptr<FSlateRenderer> InRenderer = nullptr);
    static bool IsInitialized() { return Instance != nullptr; }
    static FSlateApplication& Get() { return *Instance; }
    static void Shutdown();

    FSlateRenderer* GetRenderer() const { return Renderer.get(); }
    void SetRenderer(std::shared_ptr<FSlateRenderer> InRenderer);

    void AddWindow(const std::shared_ptr<SWindow>& Window);
    void RemoveWindow(const std::shared_ptr<SWindow>& Window);
    const std::vector<std::shared_ptr<SWindow>>& GetTopLevelWindows() const { return Windows; }

    // The HUD scale, times every window's DPI scale.
    void SetApplicationScale(float InScale) { ApplicationScale = InScale > 0.0f ? InScale : 1.0f; }
    float GetApplicationScale() const { return ApplicationScale; }

    double GetCurrentTime() const { return CurrentTime; }
    float GetDeltaTime() const { return DeltaTime; }

    // The Slate stage: time moves on.
    void Tick(float InDeltaSeconds);
    // After the world: measure, paint, batch and draw every window.
    void TickAndDrawWidgets();
    // Paints Widget alone into OutList at Size (pixels) and Scale: what the loading-screen painter
    // and tests use. Touches no application state, so another thread may call it for its own tree.
    static void PaintWidget(const std::shared_ptr<SWidget>& Widget, const FVector2D& SizePixels, float Scale,
                            FSlateWindowElementList& OutList, double Time = 0.0, float Delta = 0.0f);

    // What the last frame painted and batched, per window in order.
    const std::vector<FSlateWindowElementList>& GetLastElementLists() const { return ElementLists; }
    const std::vector<FSlateBatchedWindow>& GetLastBatches() const { return Batches; }

private:
    explicit FSlateApplication(std::shared_ptr<FSlateRenderer> InRenderer);
    static FSlateApplication* Instance;

    std::shared_ptr<FSlateRenderer> Renderer;
    std::vector<std::shared_ptr<SWindow>> Windows;
    std::vector<FSlateWindowElementList> ElementLists;
    std::vector<FSlateBatchedWindow> Batches;
    FSlateElementBatcher Batcher;
    float ApplicationScale = 1.0f;
    double CurrentTime = 0.0;
    float DeltaTime = 0.0f;
};
