#include "EngineLoop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace
{
std::atomic<bool> GExitSignalled{false};

void OnExitSignal(int)
{
    GExitSignalled = true;
}

double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr double IdleFrameSeconds = 1.0 / 60.0;
} // namespace

bool FEngineLoop::Init(const FLaunchOptions& InOptions, std::string& OutError)
{
    (void)OutError;
    Options = InOptions;
    std::signal(SIGINT, OnExitSignal);
    std::signal(SIGTERM, OnExitSignal);
    LastFrameSeconds = MonotonicSeconds();
    return true;
}

void FEngineLoop::Tick()
{
    if (!Options.FixedDeltaSeconds)
    {
        // Nothing draws yet, so pace the loop instead of spinning a core.
        const double Elapsed = MonotonicSeconds() - LastFrameSeconds;
        if (Elapsed < IdleFrameSeconds)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(IdleFrameSeconds - Elapsed));
        }
    }
    LastFrameSeconds = MonotonicSeconds();
    ++FramesTicked;
}

void FEngineLoop::Exit() {}

bool FEngineLoop::IsExitRequested() const
{
    return GExitSignalled || (Options.Frames && FramesTicked >= *Options.Frames);
}
