#pragma once

#include "LaunchOptions.h"

#include <string>

// Owns start-up, the per-frame tick and shutdown of the running game: makes the engine, opens the
// default map, advances one frame per Tick (by the measured time, or exactly -FixedDeltaSeconds),
// runs -ExecCmds= through the console after the first frame, and stops after -Frames=N frames,
// on the quit command or on SIGINT/SIGTERM.
class FEngineLoop
{
public:
    bool Init(const FLaunchOptions& InOptions, std::string& OutError);
    void Tick();
    void Exit();
    bool IsExitRequested() const;
    long long GetFramesTicked() const { return FramesTicked; }

private:
    float NextDeltaSeconds();

    FLaunchOptions Options;
    long long FramesTicked = 0;
    double LastFrameSeconds = 0.0;
    bool bRanExecCmds = false;
};
