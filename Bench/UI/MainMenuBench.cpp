// The main menu as a player first sees it on a 1920 x 1080 window: the upscaled pictures over the
// menu-sky movie backdrop (tiles and a page with faded sides). One iteration is a frame of the
// page: layout, paint and batching, with the selection moving every frame. The time per
// iteration is the time per frame.

#include "Slate/Input/Events.h"
#include "Slate/Rendering/ElementBatcher.h"
#include "UI/FrontEnd/SVertigyroMainMenu.h"

#include "Support/FrontEndBenchStage.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_MainMenuFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    {
        WriteUpscaledMainMenuPictures(Stage.Folders);
        Stage.Folders.WriteMovie(Stage.Folders.ContentFile("Movies/MENUSKY.mp4"));
        UVertigyroHangarArt* const Art = Stage.MakeArt();
        const std::shared_ptr<SVertigyroMainMenu> Menu = SNew(SVertigyroMainMenu).Art(Art);
        const FVector2D Size(1920, 1080);
        FSlateWindowElementList List;
        FSlateBatchedWindow Batched;
        FSlateElementBatcher Batcher;
        for (auto _ : State)
        {
            Menu->OnKeyDown(Menu->GetCachedGeometry(), FKeyEvent(EKeys::Down, FModifierKeysState(), 0, false));
            List.Reset(Size);
            FSlateApplication::PaintWidget(Menu, Size, 1.0f, List);
            Batcher.BatchWindow(List, Batched);
            benchmark::DoNotOptimize(Batched.Vertices.data());
        }
        State.counters["upscaled"] = Menu->IsUpscaledMode() ? 1 : 0;
        State.counters["elements"] = static_cast<double>(List.GetDrawElements().size());
        State.counters["draw_calls"] = Batched.GetNumDrawCalls();
    }
}
BENCHMARK(BM_MainMenuFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
