/*
 * Builds the engine and its platform back ends, advances it frame by frame and takes everything
 * down again. Init makes the renderer, input, audio and media in turn, and the unique_ptr members
 * own the results while the engine and the global services receive raw pointers. Exit therefore
 * has to detach each object from its user before resetting it. An empty PlatformRenderer stands
 * for running without a window, and the later steps test it rather than the launch switch. Between
 * Init and Exit, Tick takes its step length from NextDeltaSeconds.
 */
#include "EngineLoop.h"

#include "Audio/AudioDevice.h"
#include "Audio/AudioFrameHook.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/App.h"
#include "Core/Strings/Printf.h"
#include "Core/Time/PlatformTime.h"
#include "Input/Backend/InputBackend.h"
#include "Input/InputFrameStage.h"
#include "Media/MediaModule.h"
#include "Media/MoviePlayer.h"
#include "Object/ObjectGlobals.h"
#include "Platform/FFmpeg/FFmpegMediaBackend.h"
#include "Platform/OpenAL/OpenALAudioBackend.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLLoadingScreenPainter.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Platform/SDL/SdlCursor.h"
#include "Platform/SDL/SdlDisplayMetrics.h"
#include "Platform/SDL/SdlEventPump.h"
#include "Platform/SDL/SdlGLWindow.h"
#include "Platform/SDL/SdlGameWindowTarget.h"
#include "Platform/SDL/SdlInputBackend.h"
#include "Render/Backend/RenderBackend.h"
#include "Render/Backend/RenderFrameHook.h"
#include "Slate/Application/DisplayMetrics.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Application/SlateFrameHooks.h"
#include "Slate/Widgets/SWindow.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace
{
// Written by the signal handler and read by IsExitRequested. Nothing sets it back to false, so one
// signal is enough to end the loop.
std::atomic<bool> GExitSignalled{false};

// Only sets the flag, because very little may be done inside a signal handler; the shutdown itself
// runs later as ordinary code in Exit.
void OnExitSignal(int)
{
    GExitSignalled = true;
}

// An unpaced loop that draws nothing would spin a core.
constexpr double IdleFrameSeconds = 1.0 / 60.0;
// A stall (debugger, suspended process) must not become one huge simulation step.
constexpr double MaxFrameSeconds = 0.25;
} // namespace

// Constructor and destructor are defined here because the header only forward-declares the types
// its unique_ptr members own, and destroying those members needs the complete types.
FEngineLoop::FEngineLoop() = default;

FEngineLoop::~FEngineLoop() = default;

// Returns false only when GEngine->Start fails, with the reason left to Start. The engine, hooks
// and back ends made by then stay in place until Exit releases them.
bool FEngineLoop::Init(const FLaunchOptions& InOptions, std::string& OutError)
{
    Options = InOptions;
    std::signal(SIGINT, OnExitSignal);
    std::signal(SIGTERM, OnExitSignal);

    GEngine = NewObject<UEngine>(nullptr, "GameEngine");
    // The renderer and Slate come before the game instance: its settings read the displays when
    // they start.
    MakeRenderer();
    GEngine->Init();
    // Only applies from now on move the window: the launch switches decide how it opens.
    if (PlatformRenderer)
    {
        WindowTarget =
            std::make_unique<FSdlGameWindowTarget>(PlatformRenderer->GetWindow(), FGLWindowSettings().bVSync);
        SetGameWindowTarget(WindowTarget.get());
    }
    MakeInput();
    MakeAudio();
    if (!Options.bNullRhi)
    {
        PlatformMedia = std::make_unique<FFFmpegMediaBackend>();
    }
    // Receives null under -nullrhi, as PlatformMedia is then never made.
    FMediaModule::Get().SetBackend(PlatformMedia.get());
    if (!GEngine->Start(OutError))
    {
        return false;
    }
    // The clock starts after Start has returned, so start-up time is not counted in the first
    // frame's delta.
    LastFrameSeconds = FPlatformTime::Seconds();
    return true;
}

void FEngineLoop::MakeRenderer()
{
    if (!Options.bNullRhi)
    {
        FPlatformRenderer::FSettings Settings;
        Settings.Window.Width = Options.ResX;
        Settings.Window.Height = Options.ResY;
        Settings.Window.bWindowed = Options.bWindowed;
        std::string Reason;
        PlatformRenderer = FPlatformRenderer::Create(Settings, Reason);
        if (!PlatformRenderer)
        {
            // Printed rather than logged: shipping builds compile logging out, and this must show.
            std::fprintf(stderr, "No OpenGL renderer, running with the null renderer (nothing is drawn): %s\n",
                         Reason.c_str());
        }
    }
    // Follows the outcome, not the switch: a failed Create gives false just as -nullrhi does.
    FApp::SetCanEverRender(PlatformRenderer != nullptr);
    IRenderBackend* Backend = nullptr;
    if (PlatformRenderer)
    {
        Backend = &PlatformRenderer->GetBackend();
    }
    else
    {
        NullRenderBackend = CreateNullRenderBackend();
        Backend = NullRenderBackend.get();
    }
    // The hook is built on whichever back end was chosen, so Exit resets it before
    // NullRenderBackend and PlatformRenderer.
    RenderHook = std::make_unique<FRenderFrameHook>(*Backend);
    GEngine->SetFrameHook(EEngineFrameStage::Render, RenderHook.get());

    // The UI is drawn by the OpenGL back end over each frame, or counted by the null renderer.
    std::shared_ptr<FSlateRenderer> SlateRenderer;
    if (PlatformRenderer)
    {
        SlateRenderer = PlatformRenderer->GetBackend().GetSlateRenderer();
    }
    FSlateApplication::Create(SlateRenderer);
    if (PlatformRenderer)
    {
        FSlateApplication::Get().SetPlatformCursor(std::make_shared<FSdlCursor>());
        FDisplayMetrics::SetPlatformSource(&FillSdlDisplayMetrics);
        FOpenGLRenderBackend& GLBackend = PlatformRenderer->GetBackend();
        // Built from the window, UI renderer and texture cache that PlatformRenderer provides, so
        // the painter must go before PlatformRenderer does.
        LoadingPainter = std::make_unique<FGLLoadingScreenPainter>(
            PlatformRenderer->GetWindow(), *GLBackend.GetSlateRenderer(), GLBackend.GetTextureCache());
        SetMoviePlayer(LoadingPainter.get());
    }
    SlateTickHook = std::make_unique<FSlateTickFrameHook>();
    SlatePaintHook = std::make_unique<FSlatePaintFrameHook>();
    GEngine->SetFrameHook(EEngineFrameStage::Slate, SlateTickHook.get());
    GEngine->SetFrameHook(EEngineFrameStage::SlatePaint, SlatePaintHook.get());
}

void FEngineLoop::MakeInput()
{
    // Stays null without a window. The input stage is made and hooked in either case.
    IEngineFrameHook* Pump = nullptr;
    if (PlatformRenderer)
    {
        SdlInputBackend = std::make_unique<FSdlInputBackend>(PlatformRenderer->GetEventPump(),
                                                             PlatformRenderer->GetWindow().GetSdlWindow());
        SetInputBackend(SdlInputBackend.get());
        Pump = &PlatformRenderer->GetEventPump();
    }
    InputStage = std::make_unique<FInputFrameStage>(Pump);
    GEngine->SetFrameHook(EEngineFrameStage::Input, InputStage.get());
    if (GEngine->GameViewport)
    {
        // Created without a platform window too, at the size GetWindowSize falls back to. The
        // position is copied over separately below, since only a size is passed here.
        GEngine->GameViewport->CreateViewportWindow(GetWindowSize());
        if (PlatformRenderer && GEngine->GameViewport->GetWindow())
        {
            GEngine->GameViewport->GetWindow()->MoveWindowTo(FVector2D(PlatformRenderer->GetWindow().GetPosition()));
        }
    }
}

FVector2D FEngineLoop::GetWindowSize() const
{
    if (PlatformRenderer)
    {
        return FVector2D(PlatformRenderer->GetWindow().GetDrawableSize());
    }
    // Each dimension falls back by itself: a ResX of 1920 with a ResY of 0 gives 1920 by 720.
    return FVector2D(Options.ResX > 0 ? Options.ResX : 1280, Options.ResY > 0 ? Options.ResY : 720);
}

void FEngineLoop::MakeAudio()
{
    if (!Options.bNoSound)
    {
        std::string Reason;
        PlatformAudio = FOpenALAudioBackend::Create(FOpenALAudioBackend::FSettings(), Reason);
        if (!PlatformAudio)
        {
            std::fprintf(stderr, "No audio device, running without sound: %s\n", Reason.c_str());
        }
    }
    // Null after -nosound or a failed Create; the audio stage still gets its hook.
    FAudioDevice::Get().SetBackend(PlatformAudio.get());
    AudioHook = std::make_unique<FAudioFrameHook>();
    GEngine->SetFrameHook(EEngineFrameStage::Audio, AudioHook.get());
}

// No requested path counts as success. Call this before Exit, which resets PlatformRenderer and
// would turn a requested screenshot into the error below.
bool FEngineLoop::WriteRequestedScreenshot(std::string& OutError) const
{
    if (Options.ScreenshotPath.empty())
    {
        return true;
    }
    const std::string Path = FPaths::ConvertRelativePathToFull(Options.ScreenshotPath);
    if (!PlatformRenderer)
    {
        OutError = Printf("-Screenshot: nothing was drawn (null renderer), so '%s' was not written.", Path.c_str());
        return false;
    }
    return PlatformRenderer->GetBackend().SaveScreenshot(Path, OutError);
}

float FEngineLoop::NextDeltaSeconds()
{
    if (Options.FixedDeltaSeconds)
    {
        // A fixed step neither reads the clock nor sleeps here, so every frame advances by the
        // same amount however long it took.
        return static_cast<float>(*Options.FixedDeltaSeconds);
    }
    double Now = FPlatformTime::Seconds();
    // Nothing paces the loop while frames are not shown: the null back end, or the loading
    // screen's painter owning the window.
    if ((!PlatformRenderer || IsMoviePlayerPainting()) && Now - LastFrameSeconds < IdleFrameSeconds)
    {
        // Sleeps for the rest of the 1/60 s: if 5 ms have passed, about 11.7 ms remain. The clock
        // is read again afterwards because a sleep may overrun, and the delta must include the
        // real wait.
        std::this_thread::sleep_for(std::chrono::duration<double>(IdleFrameSeconds - (Now - LastFrameSeconds)));
        Now = FPlatformTime::Seconds();
    }
    // A two-second stall yields 0.25, and a clock that stepped back yields 0. LastFrameSeconds
    // then takes the unclamped time, so the excess is dropped instead of spilling into the next
    // frame.
    const double Elapsed = std::clamp(Now - LastFrameSeconds, 0.0, MaxFrameSeconds);
    LastFrameSeconds = Now;
    return static_cast<float>(Elapsed);
}

// Needs the engine made by Init. The viewport is resized first so that the frame about to run
// already uses the window's current size.
void FEngineLoop::Tick()
{
    if (GEngine->GameViewport)
    {
        GEngine->GameViewport->ResizeViewportWindow(GetWindowSize());
    }
    GEngine->Tick(NextDeltaSeconds());
    ++FramesTicked;
    if (!bRanExecCmds)
    {
        // Set before the commands run and even when there are none, so the list is handled once,
        // after the first engine tick.
        bRanExecCmds = true;
        if (!Options.ExecCmds.empty())
        {
            IConsoleManager::Get().ExecuteCommandList(Options.ExecCmds);
        }
    }
}

// The order matters throughout: users are cut off first, then the objects they pointed to are
// destroyed, and the renderer goes last.
void FEngineLoop::Exit()
{
    if (GEngine)
    {
        UEngine* Engine = GEngine;
        // The engine holds plain pointers to these hooks, so they are cleared before it shuts down
        // and well before the hooks are reset below.
        Engine->SetFrameHook(EEngineFrameStage::Input, nullptr);
        Engine->SetFrameHook(EEngineFrameStage::Render, nullptr);
        Engine->SetFrameHook(EEngineFrameStage::Slate, nullptr);
        Engine->SetFrameHook(EEngineFrameStage::SlatePaint, nullptr);
        Engine->SetFrameHook(EEngineFrameStage::Audio, nullptr);
        Engine->PreExit();
        Engine->ConditionalBeginDestroy();
        // Cleared only after PreExit and ConditionalBeginDestroy, so code running during them
        // still finds the global engine.
        GEngine = nullptr;
    }
    // A screen still painted is stopped, handing the context back, before anything it draws goes.
    SetMoviePlayer(nullptr);
    LoadingPainter.reset();
    PurgeDestroyedObjects();
    UClass::PurgeClassDefaultObjects();
    SetGameWindowTarget(nullptr);
    WindowTarget.reset();
    SetInputBackend(nullptr);
    // The input stage holds the event pump that belongs to PlatformRenderer, so it goes while that
    // renderer still exists.
    InputStage.reset();
    SdlInputBackend.reset();
    // Widgets and the UI renderer go while the GL context still exists.
    FSlateApplication::Shutdown();
    FDisplayMetrics::SetPlatformSource({});
    SlateTickHook.reset();
    SlatePaintHook.reset();
    RenderHook.reset();
    // Every sound stopped with its component; the device goes back to the null back end first.
    FAudioDevice::Get().SetBackend(nullptr);
    AudioHook.reset();
    PlatformAudio.reset();
    FMediaModule::Get().SetBackend(nullptr);
    PlatformMedia.reset();
    NullRenderBackend.reset();
    // Last, because it provides the window, event pump and graphics back end that the objects
    // above were built from.
    PlatformRenderer.reset();
}

// With -Frames=3 this turns true once three ticks are done; with -Frames=0 it is true before the
// first. An unset Frames sets no limit. GEngine is tested because Exit clears it.
bool FEngineLoop::IsExitRequested() const
{
    return GExitSignalled || (Options.Frames && FramesTicked >= *Options.Frames) ||
           (GEngine && GEngine->IsExitRequested());
}
