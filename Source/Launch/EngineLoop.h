#pragma once

#include "LaunchOptions.h"

#include <string>

// Owns start-up, the per-frame tick and shutdown of the running game.
class FEngineLoop
{
public:
    bool Init(const FLaunchOptions& InOptions, std::string& OutError);
    void Tick();
    void Exit();
    bool IsExitRequested() const;

private:
    FLaunchOptions Options;
    long long FramesTicked = 0;
    double LastFrameSeconds = 0.0;
};
