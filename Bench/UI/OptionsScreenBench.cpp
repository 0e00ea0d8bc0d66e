// The in-city options screen over the fixture RENDER.BMP, with the game's settings and the engine's
// user settings behind it and the fake vendor plug-ins answering, so every row is there. Each
// iteration lays out and paints it at 1920 x 1080 once for every page of its scrolling list, so
// that every row's bound callbacks (value texts, label colours, enabled states, combo labels) are
// asked anew, as frames of play ask those on screen. The target is under 1 ms a frame in the
// release build: "us_per_frame" is one page, "us_every_row" all of them.

#include "Fixtures/Cities/InCityScreenEnvironment.h"
#include "Fixtures/Scopes/FakeUpscalerPlugins.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Support/PerItemTiming.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/InCity/SVertigyroGraphicsSettings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float FrameWidth = 1920.0f;
constexpr float FrameHeight = 1080.0f;

std::shared_ptr<SScrollBox> FindScrollBox(const std::shared_ptr<SWidget>& Widget)
{
    if (auto Found = std::dynamic_pointer_cast<SScrollBox>(Widget))
    {
        return Found;
    }
    for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
    {
        if (auto Found = FindScrollBox(Widget->GetChildAt(Index)))
        {
            return Found;
        }
    }
    return nullptr;
}

void BM_OptionsScreenLayoutAndPaint(benchmark::State& State)
{
    FInCityScreenEnvironment Environment;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    FFakeUpscalerPlugins Plugins;
    const FScopedUpscalerPlugins Installed(Plugins);
    WriteFrontEndBitmaps(Folders);
    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "OptionsBenchArt"));
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    {
        const std::shared_ptr<SVertigyroGraphicsSettings> Screen = SNew(SVertigyroGraphicsSettings).Art(Art);
        Environment.Show(Screen, static_cast<int32>(FrameWidth), static_cast<int32>(FrameHeight));
        std::shared_ptr<SScrollBox> Scroll = FindScrollBox(Screen);
        // A page is the list's visible height, the last one ending at the list's end.
        std::vector<float> PageOffsets;
        const float PageHeight = static_cast<float>(Scroll->GetCachedGeometry().GetLocalSize().Y);
        for (float Offset = 0.0f; Offset < Scroll->GetScrollOffsetOfEnd() && PageHeight > 0.0f; Offset += PageHeight)
        {
            PageOffsets.push_back(Offset);
        }
        PageOffsets.push_back(Scroll->GetScrollOffsetOfEnd());
        FSlateWindowElementList List;
        std::size_t Elements = 0;
        const FTimedPasses Passes =
            TimePasses(State,
                       [&]
                       {
                           Elements = 0;
                           for (const float Offset : PageOffsets)
                           {
                               Scroll->SetScrollOffset(Offset);
                               List.Reset(FVector2D(FrameWidth, FrameHeight));
                               FSlateApplication::PaintWidget(Screen, FVector2D(FrameWidth, FrameHeight), 1.0f, List);
                               benchmark::DoNotOptimize(List.GetDrawElements().data());
                               Elements += List.GetDrawElements().size();
                           }
                       });
        const auto Pages = static_cast<double>(PageOffsets.size());
        State.counters["us_per_frame"] = Passes.PerItem(State, Pages, MicrosecondsPerSecond);
        State.counters["us_every_row"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
        State.counters["pages"] = Pages;
        State.counters["elements"] = static_cast<double>(Elements);
        State.counters["with_settings"] = GetVertigyroSettings() ? 1 : 0;
        Environment.Close();
    }
}
BENCHMARK(BM_OptionsScreenLayoutAndPaint)->Unit(benchmark::kMicrosecond);
} // namespace
