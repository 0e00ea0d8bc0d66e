#include "EngineLoop.h"

#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Time/PlatformTime.h"
#include "Object/ObjectGlobals.h"
#include "World/Engine.h"

#include <algorithm>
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

// Nothing draws in the null back end, so an unpaced loop would spin a core.
constexpr double IdleFrameSeconds = 1.0 / 60.0;
// A stall (debugger, suspended process) must not become one huge simulation step.
constexpr double MaxFrameSeconds = 0.25;
} // namespace

bool FEngineLoop::Init(const FLaunchOptions& InOptions, std::string& OutError)
{
    Options = InOptions;
    std::signal(SIGINT, OnExitSignal);
    std::signal(SIGTERM, OnExitSignal);

    GEngine = NewObject<UEngine>(nullptr, "GameEngine");
    GEngine->Init();
    if (!GEngine->Start(OutError))
    {
        return false;
    }
    LastFrameSeconds = FPlatformTime::Seconds();
    return true;
}

float FEngineLoop::NextDeltaSeconds()
{
    if (Options.FixedDeltaSeconds)
    {
        return static_cast<float>(*Options.FixedDeltaSeconds);
    }
    double Now = FPlatformTime::Seconds();
    if (Options.bNullRhi && Now - LastFrameSeconds < IdleFrameSeconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(IdleFrameSeconds - (Now - LastFrameSeconds)));
        Now = FPlatformTime::Seconds();
    }
    const double Elapsed = std::clamp(Now - LastFrameSeconds, 0.0, MaxFrameSeconds);
    LastFrameSeconds = Now;
    return static_cast<float>(Elapsed);
}

void FEngineLoop::Tick()
{
    GEngine->Tick(NextDeltaSeconds());
    ++FramesTicked;
    if (!bRanExecCmds)
    {
        bRanExecCmds = true;
        if (!Options.ExecCmds.empty())
        {
            IConsoleManager::Get().ExecuteCommandList(Options.ExecCmds);
        }
    }
}

void FEngineLoop::Exit()
{
    if (GEngine)
    {
        UEngine* Engine = GEngine;
        Engine->PreExit();
        Engine->ConditionalBeginDestroy();
        GEngine = nullptr;
    }
    PurgeDestroyedObjects();
    UClass::PurgeClassDefaultObjects();
}

bool FEngineLoop::IsExitRequested() const
{
    return GExitSignalled || (Options.Frames && FramesTicked >= *Options.Frames) ||
           (GEngine && GEngine->IsExitRequested());
}
