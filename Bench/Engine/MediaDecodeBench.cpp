// Movie playback costs on a 640 x 480 mpeg4 clip of 300 patterned frames: decoding with the BGRA
// conversion, the hand-over of a picture to the game thread, the texture upload (offscreen GL) and
// the media step with four players. Every figure is per frame.
#include "Media/MediaModule.h"
#include "Media/MediaPlayer.h"
#include "Media/MediaTexture.h"
#include "Platform/FFmpeg/FFmpegMediaBackend.h"
#include "Platform/FFmpeg/FFmpegMediaDecoder.h"
#include "Platform/FFmpeg/FFmpegMediaSession.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Scene/GLTextureCache.h"

#include "Fixtures/Writers/Files/MediaClipWriter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
// The clip is encoded once per process: the lambda fills a function-local static on the first
// call, and later calls return the same string. Each benchmark asks for the path before its timed
// loop, so the encoding never enters a figure.
const std::string& ClipPath()
{
    static const std::string Path = []
    {
        FMediaClipSpec Spec;
        Spec.SizeX = 640;
        Spec.SizeY = 480;
        Spec.NumFrames = 300;
        Spec.Pattern = FMediaClipSpec::EPattern::MovingGradient;
        const std::string Target = (std::filesystem::temp_directory_path() / "vertigyro_bench_clip.mp4").string();
        std::string Error;
        if (!WriteMediaClip(Target, Spec, Error))
        {
            std::fprintf(stderr, "clip not written: %s\n", Error.c_str());
            // Ends the process instead of returning an empty path, because the callers use the
            // path without checking it.
            std::exit(1);
        }
        return Target;
    }();
    return Path;
}

void BM_DecodeAndConvert(benchmark::State& State)
{
    FFFmpegMediaDecoder Decoder;
    std::string Error;
    if (!Decoder.OpenFile(ClipPath(), Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    FMediaVideoFrame Picture;
    FMediaAudioChunk Sound;
    for (auto _ : State)
    {
        EFFmpegDecodeEvent Event = Decoder.DecodeNext(Picture, Sound);
        if (Event == EFFmpegDecodeEvent::EndOfStream)
        {
            // At the end of the clip the decoder is rewound and asked again in the same iteration,
            // so every completed iteration yields one picture. The rewind is timed too, and is
            // spread over the pictures of a whole pass.
            Decoder.Rewind();
            Event = Decoder.DecodeNext(Picture, Sound);
        }
        // Anything but a picture stops the run, including a second end of stream straight after
        // the rewind.
        if (Event != EFFmpegDecodeEvent::Video)
        {
            State.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(Picture.Pixels.data());
    }
}
BENCHMARK(BM_DecodeAndConvert)->Unit(benchmark::kMillisecond);

void BM_HandOver(benchmark::State& State)
{
    FFFmpegMediaSession Session(ClipPath());
    Session.SetLooping(true);
    FMediaVideoFrame Picture;
    int32 Pass = 0;
    double Clock = 0.0;
    for (auto _ : State)
    {
        // Waiting for the decoder is not the hand-over: only the take is timed.
        Clock += 1.0 / 30.0;
        if (Clock >= 10.0)
        {
            // With steps of 1/30 s the clock comes to 10 s after about 300 iterations. The clock
            // then goes back by 10 s while the pass number goes up, and the same new number is
            // used for the request and for later takes.
            Clock -= 10.0;
            Session.RequestPass(++Pass);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        const auto Start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Session.TakeVideoFrame(Pass, Clock, Picture));
        State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    }
}
// The fixed count matters because each iteration sleeps 3 ms that manual time leaves out. Left to
// itself, the library would add iterations until the tiny timed parts filled its minimum time.
BENCHMARK(BM_HandOver)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseManualTime();

void BM_Upload(benchmark::State& State)
{
    // The last argument 0 keeps a driver already set in the environment. The call has to come
    // before the renderer is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    FPlatformRenderer::FSettings Settings;
    Settings.Window.Width = 64;
    Settings.Window.Height = 64;
    Settings.Window.bWindowed = true;
    Settings.Window.bVSync = false;
    std::string Reason;
    std::unique_ptr<FPlatformRenderer> Renderer = FPlatformRenderer::Create(Settings, Reason);
    if (!Renderer)
    {
        State.SkipWithError(Reason.c_str());
        return;
    }
    FGLTextureCache& Cache = Renderer->GetBackend().GetTextureCache();
    UMediaTexture* const Texture = NewObject<UMediaTexture>();
    FMediaVideoFrame Picture;
    Picture.SizeX = 640;
    Picture.SizeY = 480;
    Picture.Pixels.assign(640 * 480 * 4, 0);
    uint8 Shade = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        // Brings the buffer back to 640 x 480 x 4 = 1,228,800 bytes whatever PresentFrame left in
        // it, so the fill below covers a whole picture. Shade wraps from 255 to 0, which still
        // differs from the picture before.
        Picture.Pixels.resize(640 * 480 * 4);
        std::fill(Picture.Pixels.begin(), Picture.Pixels.end(), ++Shade);
        Texture->PresentFrame(Picture);
        State.ResumeTiming();
        benchmark::DoNotOptimize(Cache.Resolve(Texture));
        // GL may queue the upload and return at once; waiting here puts its real cost inside the
        // timed part.
        glFinish();
    }
    // This is a total for the whole run, not a figure per frame.
    State.counters["InPlace"] = Cache.GetNumInPlaceUploads();
    Texture->ConditionalBeginDestroy();
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond);

void BM_MediaStepFourPlayers(benchmark::State& State)
{
    FFFmpegMediaBackend Backend;
    FMediaModule::Get().SetBackend(&Backend);
    std::vector<UMediaPlayer*> Players;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        UMediaPlayer* const Player = NewObject<UMediaPlayer>();
        UMediaTexture* const Texture = NewObject<UMediaTexture>(Player);
        Texture->SetMediaPlayer(Player);
        Player->SetLooping(true);
        Player->OpenFile(ClipPath());
        Players.push_back(Player);
    }
    // Ticks with zero seconds while the last opened player prepares, so that preparation stays out
    // of the timed steps. The limit of 2000 rounds keeps a player that never gets ready from
    // hanging the benchmark.
    for (int32 Wait = 0; Wait < 2000 && Players.back()->IsPreparing(); ++Wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        FMediaModule::Get().Tick(0.0);
    }
    for (auto _ : State)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        const auto Start = std::chrono::steady_clock::now();
        FMediaModule::Get().Tick(1.0 / 30.0);
        State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    }
    for (UMediaPlayer* Player : Players)
    {
        Player->ConditionalBeginDestroy();
    }
    // The players are destroyed and purged while Backend is still registered. Only then is the
    // module's pointer cleared, which must happen before the local Backend goes out of scope.
    PurgeDestroyedObjects();
    FMediaModule::Get().SetBackend(nullptr);
}
BENCHMARK(BM_MediaStepFourPlayers)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseManualTime();
} // namespace
