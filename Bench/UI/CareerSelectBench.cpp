// The career select on a 1920 x 1080 window with three previews playing and two highlights
// always fading (the selection moves every few frames). One iteration is a frame of the page:
// tick, layout, paint and batching. The time per iteration is the time per frame; the leaf widgets'
// geometry is made once, so what a frame still allocates comes from elsewhere (text, element list).

#include "Slate/Rendering/ElementBatcher.h"
#include "UI/FrontEnd/SVertigyroCareerSelect.h"

#include "Support/CountingAllocator.h"
#include "Support/FrontEndBenchStage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void BM_CareerSelectFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    {
        for (const int32 City : {0, 1, 2})
        {
            Stage.Folders.WriteMovie(Stage.Folders.ContentFile("Movies/Career/CITY" + std::to_string(City) + "_S.mp4"));
        }
        UVertigyroHangarArt* const Art = Stage.MakeArt();
        const std::shared_ptr<SVertigyroCareerSelect> Page = SNew(SVertigyroCareerSelect).Art(Art).CityIds({0, 1, 2});
        const FVector2D Size(1920, 1080);
        FSlateWindowElementList List;
        FSlateBatchedWindow Batched;
        FSlateElementBatcher Batcher;
        int32 Frame = 0;
        const int64 AllocationsBefore = GAllocationCount.load();
        for (auto _ : State)
        {
            // A new slot every ten frames keeps two highlights mid-fade.
            if (Frame++ % 10 == 0)
            {
                Page->SelectCity((Page->GetSelectedSlot() + 1) % 3);
            }
            Page->Tick(Page->GetCachedGeometry(), 0.0, 1.0f / 60.0f);
            List.Reset(Size);
            FSlateApplication::PaintWidget(Page, Size, 1.0f, List);
            Batcher.BatchWindow(List, Batched);
            benchmark::DoNotOptimize(Batched.Vertices.data());
        }
        State.counters["allocations_per_frame"] =
            static_cast<double>(GAllocationCount.load() - AllocationsBefore) / static_cast<double>(State.iterations());
        State.counters["elements"] = static_cast<double>(List.GetDrawElements().size());
        State.counters["draw_calls"] = Batched.GetNumDrawCalls();
        State.counters["vertices"] = static_cast<double>(Batched.Vertices.size());
    }
}
BENCHMARK(BM_CareerSelectFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
