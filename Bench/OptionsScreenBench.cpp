// The in-city options screen over the fixture RENDER.BMP, with the game's settings and the engine's
// user settings behind it, laid out and painted at 1920 x 1080 each iteration: every bound
// callback (value texts, label colours, enabled states, combo labels) is asked anew, as in a
// frame of play. The target is under 1 ms a frame in the release build; "us_per_frame" says it.

#include "Fixtures/FrontEndArtWriter.h"
#include "Fixtures/HangarArtFolders.h"
#include "Fixtures/InCityScreenEnvironment.h"
#include "Fixtures/RootObjectScope.h"
#include "PerItemTiming.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/InCity/SVertigyroGraphicsSettings.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float FrameWidth = 1920.0f;
constexpr float FrameHeight = 1080.0f;

void BM_OptionsScreenLayoutAndPaint(benchmark::State& State)
{
    FInCityScreenEnvironment Environment;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    WriteFrontEndBitmaps(Folders);
    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "OptionsBenchArt"));
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    {
        const std::shared_ptr<SVertigyroGraphicsSettings> Screen = SNew(SVertigyroGraphicsSettings).Art(Art);
        Environment.Show(Screen, static_cast<int32>(FrameWidth), static_cast<int32>(FrameHeight));
        FSlateWindowElementList List;
        const FTimedPasses Passes =
            TimePasses(State,
                       [&]
                       {
                           List.Reset(FVector2D(FrameWidth, FrameHeight));
                           FSlateApplication::PaintWidget(Screen, FVector2D(FrameWidth, FrameHeight), 1.0f, List);
                           benchmark::DoNotOptimize(List.GetDrawElements().data());
                       });
        State.counters["us_per_frame"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
        State.counters["elements"] = static_cast<double>(List.GetDrawElements().size());
        State.counters["with_settings"] = GetVertigyroSettings() ? 1 : 0;
        Environment.Close();
    }
}
BENCHMARK(BM_OptionsScreenLayoutAndPaint)->Unit(benchmark::kMicrosecond);
} // namespace
