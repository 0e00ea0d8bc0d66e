#pragma once

#include "World/Engine.h"

class IRenderBackend;

// The engine's render stage: each frame it gathers the game world's scene and hands it, seen
// from the first player's camera (the default view without one), to a back end.
class FRenderFrameHook : public IEngineFrameHook
{
public:
    explicit FRenderFrameHook(IRenderBackend& InBackend) : Backend(InBackend) {}

    void Tick(float DeltaSeconds, UWorld* World) override;

private:
    IRenderBackend& Backend;
};
