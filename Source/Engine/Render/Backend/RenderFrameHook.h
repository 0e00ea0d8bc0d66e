#pragma once

#include "World/Engine.h"

class IRenderBackend;
class UWorld;

// The engine's render stage: each frame it gathers the game world's scene and hands it, seen
// from the first player's camera (the default view without one), to a back end.
class FRenderFrameHook : public IEngineFrameHook
{
public:
    // The newest hook's back end is the active one while the hook lives.
    explicit FRenderFrameHook(IRenderBackend& InBackend);
    ~FRenderFrameHook() override;
    FRenderFrameHook(const FRenderFrameHook&) = delete;
    FRenderFrameHook& operator=(const FRenderFrameHook&) = delete;

    // Sets the views up (scene-view extensions see each first), then draws the frame.
    void Tick(float DeltaSeconds, UWorld* World) override;

private:
    IRenderBackend& Backend;
    FRenderFrameHook* PreviousActive = nullptr;
};

// The back end that draws the game's frames; null when none does (tests, tools).
IRenderBackend* GetActiveRenderBackend();
// The active back end's GetMeasuredSceneLuminanceNits when World is the world it drew last;
// 0 otherwise (no back end, another world, nothing drawn yet).
float GetMeasuredSceneLuminanceNitsForWorld(const UWorld* World);
