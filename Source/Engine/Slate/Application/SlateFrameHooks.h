#pragma once

#include "World/Engine.h"

// The engine's two Slate stages: the tick before the world, and paint after it.
class FSlateTickFrameHook : public IEngineFrameHook
{
public:
    void Tick(float DeltaSeconds, UWorld* World) override;
};

class FSlatePaintFrameHook : public IEngineFrameHook
{
public:
    void Tick(float DeltaSeconds, UWorld* World) override;
};
