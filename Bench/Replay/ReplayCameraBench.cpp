// The review's free camera ticking under steady stick, look and zoom input (reported as
// "ns_per_tick"), and the replay bar painted with 400 event ticks ("us_per_paint"). Targets:
// under 2 us a tick and under 50 us a paint.
#include "Support/PerItemTiming.h"

#include "Replay/VertigyroReplayFreeCamera.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Rendering/PaintArgs.h"
#include "UI/SVertigyroReplayPanel.h"

#include "Engine/World/WorldTestFixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Times two parts of the replay view without a running game: a camera fed made-up input, and a
// timeline widget painted into an element list. Each benchmark sets up its object once and passes
// TimeCalls a lambda holding the repeated step.
constexpr int32 TicksPerPass = 1000;
constexpr int32 MarkerCount = 400;

void BM_ReplayFreeCameraTick(benchmark::State& State)
{
    FTestWorld World;
    AVertigyroReplayFreeCamera* const Camera = World->SpawnActor<AVertigyroReplayFreeCamera>();
    double Now = 0.0;
    // The camera reads this local instead of real time, so its clock moves exactly 1/60 s per
    // call, however fast the loop runs.
    Camera->SetClockForTesting([&Now] { return Now; });
    Camera->Tick(0.0f);
    int64 Tick = 0;
    TimeCalls(
        State, "ns_per_tick", NanosecondsPerSecond,
        [&]
        {
            Now += 1.0 / 60.0;
            Camera->AddMoveInput(FVector(0.7, -0.3, 0.1));
            // The second look value alternates -0.4 and 0.4 and cancels out over two calls, while
            // the first keeps adding up. Zoom below sees the count already raised, and reverses
            // every 120 calls so it does not drift.
            Camera->AddLookInput(1.5, (Tick++ % 2) != 0 ? 0.4 : -0.4);
            Camera->Zoom((Tick % 240) < 120 ? 0.02f : -0.02f);
            Camera->Tick(0.0001f);
        },
        TicksPerPass);
    benchmark::DoNotOptimize(Camera->GetActorLocation());
}
BENCHMARK(BM_ReplayFreeCameraTick)->Unit(benchmark::kMicrosecond);

void BM_ReplayTimelinePaint(benchmark::State& State)
{
    // The inner scope releases the widget before Shutdown takes the application down.
    FSlateApplication::Create();
    {
        const auto Timeline = SNew(SVertigyroReplayTimeline).Duration(600.0f).Playhead(250.0f);
        std::vector<FVertigyroReplayTimelineMarker> Markers(MarkerCount);
        for (int32 Index = 0; Index < MarkerCount; ++Index)
        {
            // The last marker falls at 399 * 1.5 = 598.5 s, just inside the 600 s duration.
            Markers[Index].Time = 1.5f * static_cast<float>(Index);
            Markers[Index].Color = FLinearColor(static_cast<float>(Index % 4) / 3.0f, 0.5f, 0.2f, 1.0f);
        }
        Timeline->SetMarkers(std::move(Markers));
        const FVector2D Size(1200.0, 26.0);
        const FGeometry Geometry = FGeometry::MakeRoot(Size, 1.0f);
        const FSlateRect Window(0.0f, 0.0f, 1200.0f, 26.0f);
        FSlateWindowElementList List;
        int32 Layers = 0;
        TimeCalls(State, "us_per_paint", MicrosecondsPerSecond,
                  [&]
                  {
                      // Emptied before each paint, so the list does not grow and "elements" counts
                      // a single paint.
                      List.Reset(Size);
                      Layers = Timeline->Paint(FPaintArgs(), Geometry, Window, List, 0, FWidgetStyle(), true);
                  });
        State.counters["elements"] = static_cast<double>(List.GetDrawElements().size());
        benchmark::DoNotOptimize(Layers);
    }
    FSlateApplication::Shutdown();
}
BENCHMARK(BM_ReplayTimelinePaint)->Unit(benchmark::kMicrosecond);
} // namespace
