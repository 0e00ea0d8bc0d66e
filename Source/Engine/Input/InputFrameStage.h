#pragma once

#include "World/Engine.h"

// The input stage of the frame: the platform's event pump (when there is a window), then the
// installed input back end, whose events reach the message handler, then the cursor state the
// game viewport asks for. Player controllers read the result in their tick.
class FInputFrameStage : public IEngineFrameHook
{
public:
    explicit FInputFrameStage(IEngineFrameHook* InPlatformPump = nullptr) : PlatformPump(InPlatformPump) {}

    void Tick(float DeltaSeconds, UWorld* World) override;

private:
    IEngineFrameHook* PlatformPump = nullptr;
};
