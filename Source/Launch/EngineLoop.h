#pragma once

#include "LaunchOptions.h"

#include "Core/Math/Vector2D.h"

#include <memory>
#include <string>

class FInputFrameStage;
class FAudioFrameHook;
class FFFmpegMediaBackend;
class FGLLoadingScreenPainter;
class FOpenALAudioBackend;
class FPlatformRenderer;
class FRenderFrameHook;
class FSlateTickFrameHook;
class FSlatePaintFrameHook;
class FSdlInputBackend;
class FSdlGameWindowTarget;
class IRenderBackend;

// Owns start-up, the per-frame tick and shutdown of the running game: makes the engine and its
// renderer (the OpenGL window unless -nullrhi, falling back to the null renderer with one message
// when no context can be made) and its audio (OpenAL Soft unless -nosound, likewise falling back) and its movies
// (FFmpeg unless -nullrhi), opens the default map, advances one frame per Tick (by the measured time, or exactly
// -FixedDeltaSeconds), runs -ExecCmds= through the console after the first frame, and stops after -Frames=N frames, on
// the quit command, on closing the window or on SIGINT/SIGTERM.
class FEngineLoop
{
public:
    FEngineLoop();
    ~FEngineLoop();
    bool Init(const FLaunchOptions& InOptions, std::string& OutError);
    void Tick();
    void Exit();
    bool IsExitRequested() const;
    long long GetFramesTicked() const { return FramesTicked; }
    // Writes the last frame to -Screenshot=FILE.png when it was given; false with the reason when
    // the file could not be written or nothing was drawn (the null renderer draws nothing).
    bool WriteRequestedScreenshot(std::string& OutError) const;

private:
    float NextDeltaSeconds();
    void MakeRenderer();
    void MakeInput();
    // The drawable's size, or the requested resolution without a window.
    FVector2D GetWindowSize() const;
    void MakeAudio();

    FLaunchOptions Options;
    std::unique_ptr<FPlatformRenderer> PlatformRenderer;
    std::unique_ptr<IRenderBackend> NullRenderBackend;
    std::unique_ptr<FRenderFrameHook> RenderHook;
    std::unique_ptr<FSlateTickFrameHook> SlateTickHook;
    std::unique_ptr<FSlatePaintFrameHook> SlatePaintHook;
    std::unique_ptr<FGLLoadingScreenPainter> LoadingPainter;
    std::unique_ptr<FSdlInputBackend> SdlInputBackend;
    std::unique_ptr<FSdlGameWindowTarget> WindowTarget;
    std::unique_ptr<FInputFrameStage> InputStage;
    std::unique_ptr<FOpenALAudioBackend> PlatformAudio;
    std::unique_ptr<FAudioFrameHook> AudioHook;
    std::unique_ptr<FFFmpegMediaBackend> PlatformMedia;
    long long FramesTicked = 0;
    double LastFrameSeconds = 0.0;
    bool bRanExecCmds = false;
};
