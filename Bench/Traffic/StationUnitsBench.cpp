// The station units on the dense town (roads on every even row and column): a dispatch with three
// stations added, one of each kind, to a target across the town, in milliseconds per call; and
// fifteen units out (five stations of each kind) through 60 s of 1/60 s frames, driving, chasing,
// spraying a fire at every target and going home: the unit steps per frame in microseconds and
// the allocations they made, and those after the first second (the first re-routes grow the route
// buffers once). Targets (release): a dispatch under 2 ms; no allocation in the unit steps.
#include "Support/CountingAllocator.h"
#include "Support/PerItemTiming.h"
#include "Support/StationUnitsOut.h"

#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/DenseTrafficCity.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/TrafficCityWorld.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 UnitFrames = 60 * 60;

// A fire beside every tile asked about, so every fire truck on scene sprays.
class ABenchFireEverywhere : public AActor, public IVertigyroUnitMissions
{
    DECLARE_CLASS(ABenchFireEverywhere, AActor)

public:
    int64 Sprays = 0;
    void NotifyEvent(int32, int32, int32, bool) override {}
    bool FindNearestFireTarget(int32 TileX, int32 TileY, int32, FVertigyroFireTarget& OutTarget) const override
    {
        OutTarget = {FVector(0.0, 0.0, 0.0), TileX, TileY, 1};
        return true;
    }
    bool FindNearestTrafficJamEvent(const FIntPoint&, int32, FIntPoint&, int32&) const override { return false; }
    bool ClearTrafficJamEvent(int32) override { return false; }
    bool FindNearestRescueEvent(const FIntPoint&, int32, FIntPoint&, int32&) const override { return false; }
    void SprayFireTruckWater(const FVector&, const FVector&) override { ++Sprays; }
};
IMPLEMENT_CLASS(ABenchFireEverywhere);

struct FDenseTownTraffic
{
    FTemporaryFolder Folder;
    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = nullptr;

    FDenseTownTraffic()
    {
        Traffic = SpawnTrafficFromCity(*World.World, MakeDenseTrafficCity(), Folder.File("cities/dense.ux2"));
        if (Traffic)
        {
            // The units alone: no population, and the unit steps ticked by hand.
            Traffic->SetActorTickEnabled(false);
            Traffic->MaxVehicleAgents = 0;
            Traffic->MaxPedestrianAgents = 0;
            Traffic->bSimulateWholeMap = false;
        }
    }
};

void DispatchWithThreeStations(benchmark::State& State)
{
    FDenseTownTraffic Town;
    if (!Town.Traffic)
    {
        State.SkipWithError("the dense town did not build");
        return;
    }
    AVertigyroTrafficSystemActor& Traffic = *Town.Traffic;
    for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
    {
        FVertigyroStationSite Site;
        Site.Kind = static_cast<uint8>(Kind);
        Site.CentreX = Site.RoadTileX = 2 + 2 * Kind;
        Site.CentreY = Site.RoadTileY = 2;
        Traffic.StationSites[Kind].push_back(Site);
    }
    int32 Kind = 0;
    int64 Sent = 0;
    const FTimedPasses Passes = TimePasses(
        State,
        [&]
        {
            Sent += Traffic.DispatchStationUnit(static_cast<uint8>(Kind), 121, 125, false) ==
                            static_cast<int32>(EVertigyroDispatchResult::Sent)
                        ? 1
                        : 0;
        },
        [&]
        {
            Traffic.ReleaseAllStationUnits();
            Kind = (Kind + 1) % StationKindCount;
        });
    State.counters["Dispatch_ms"] = Passes.PerItem(State, 1.0, MillisecondsPerSecond);
    State.counters["Sent"] = static_cast<double>(Sent);
}
BENCHMARK(DispatchWithThreeStations)->Unit(benchmark::kMillisecond)->Iterations(300);

void UnitStepsWithFifteenOut(benchmark::State& State)
{
    for (auto _ : State)
    {
        FDenseTownTraffic Town;
        if (!Town.Traffic)
        {
            State.SkipWithError("the dense town did not build");
            return;
        }
        AVertigyroTrafficSystemActor& Traffic = *Town.Traffic;
        ABenchFireEverywhere* const Fires = Town.World->SpawnActor<ABenchFireEverywhere>();
        State.counters["UnitsSent"] = SendStationUnitsOut(Traffic, StationUnitSlotsPerKind);
        double Seconds = 0.0;
        int64 Allocations = 0;
        int64 AllocationsAfterFirstSecond = 0;
        int64 OnSceneFrames = 0;
        for (int32 Frame = 0; Frame < UnitFrames; ++Frame)
        {
            // The vehicles move in their own ticks, outside the measured steps.
            Town.World.Tick(1, FrameSeconds);
            const int64 Before = GAllocationCount.load();
            const double Start = FPlatformTime::Seconds();
            for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
            {
                for (int32 Slot = 0; Slot < StationUnitSlotsPerKind; ++Slot)
                {
                    Traffic.UpdateDispatchUnit(static_cast<EVertigyroStationKind>(Kind), Slot, FrameSeconds);
                }
            }
            Seconds += FPlatformTime::Seconds() - Start;
            Allocations += GAllocationCount.load() - Before;
            AllocationsAfterFirstSecond += Frame >= 60 ? GAllocationCount.load() - Before : 0;
            for (const std::vector<FVertigyroStationUnit>& Units : Traffic.StationUnits)
            {
                for (const FVertigyroStationUnit& Unit : Units)
                {
                    OnSceneFrames += Unit.State == EVertigyroDispatchUnitState::OnScene ? 1 : 0;
                }
            }
        }
        State.counters["UnitStepsPerFrame_us"] = Seconds * MicrosecondsPerSecond / UnitFrames;
        State.counters["Allocations"] = static_cast<double>(Allocations);
        State.counters["AllocationsAfterFirstSecond"] = static_cast<double>(AllocationsAfterFirstSecond);
        State.counters["OnSceneUnitsMean"] = static_cast<double>(OnSceneFrames) / UnitFrames;
        State.counters["Sprays"] = static_cast<double>(Fires->Sprays);
    }
}
BENCHMARK(UnitStepsWithFifteenOut)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
