#pragma once

#include "World/Engine.h"

// The engine's audio stage: each frame the listener takes the first player's view (kept as it was
// without a camera) and the device passes every playing sound on to its back end.
class FAudioFrameHook : public IEngineFrameHook
{
public:
    void Tick(float DeltaSeconds, UWorld* World) override;
};
