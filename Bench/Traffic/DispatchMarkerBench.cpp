// A shown dispatch marker's per-tick update over a unit's target on the fixture city, once its mesh
// is built: the time of an update and the allocations the updates made. Targets (release): under
// 2 us an update, no allocation.
#include "Support/CountingAllocator.h"

#include "Traffic/VertigyroDispatchMarkerComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Traffic/TrafficSmokeRun.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ShownMarkerUpdate(benchmark::State& State)
{
    FTrafficSmokeRun Run(FTrafficSmokeRunOptions{});
    if (!Run.GetSetupError().empty())
    {
        State.SkipWithError(Run.GetSetupError().c_str());
        return;
    }
    AVertigyroTrafficSystemActor& Traffic = *Run.Traffic;
    Traffic.SetActorTickEnabled(false);
    const FVertigyroTrafficNode& Target = Traffic.RoadNodes[Traffic.RoadNodes.size() / 2];
    FVertigyroStationUnit& Unit = Traffic.StationUnits[0][0];
    Unit.State = EVertigyroDispatchUnitState::EnRoute;
    Unit.TargetTileX = Target.TileX;
    Unit.TargetTileY = Target.TileY;
    Traffic.UpdateUnitMarker(EVertigyroStationKind::Fire, Unit);
    const UVertigyroDispatchMarkerComponent* const Marker = Unit.Marker.Get();
    if (!Marker || !Marker->IsVisible())
    {
        State.SkipWithError(Marker ? Marker->LastError.c_str() : "no marker");
        return;
    }
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        Traffic.UpdateUnitMarker(EVertigyroStationKind::Fire, Unit);
    }
    State.counters["allocations"] = static_cast<double>(GAllocationCount.load() - AllocationsBefore);
}
} // namespace

BENCHMARK(BM_ShownMarkerUpdate)->Unit(benchmark::kMicrosecond);
