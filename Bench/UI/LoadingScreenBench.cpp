// One paint of the loading screen at 1920 x 1080 into a reused element list, as the movie
// player's thread paints it 30 times a second. Targets: under 10 us and at most one allocation
// (the caption's text) a paint. Reported as "allocations_per_paint".
#include "Game/Loading/VertigyroLoadingScreen.h"
#include "Slate/Application/SlateApplication.h"
#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

namespace
{
void PaintLoadingScreenFullHd(benchmark::State& State)
{
    const std::shared_ptr<SVertigyroLoadingScreen> Screen = SNew(SVertigyroLoadingScreen);
    if (!Screen->HourglassBrush)
    {
        State.SkipWithError("the hourglass atlas did not load");
        return;
    }
    Screen->LoadingStep = 9;
    FSlateWindowElementList List;
    const FVector2D Size(1920.0, 1080.0);
    // The first paint sizes the list; later ones reuse its storage.
    FSlateApplication::PaintWidget(Screen, Size, 1.0f, List);
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        FSlateApplication::PaintWidget(Screen, Size, 1.0f, List);
        benchmark::DoNotOptimize(List.GetDrawElements().data());
    }
    State.counters["allocations_per_paint"] =
        static_cast<double>(GAllocationCount.load() - AllocationsBefore) / static_cast<double>(State.iterations());
}
BENCHMARK(PaintLoadingScreenFullHd)->Unit(benchmark::kMicrosecond);
} // namespace
