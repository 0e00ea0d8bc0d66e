// The far population's build and whole-map step on a dense city with its records at the caps
// (4,000 people, 1,500 cars), and road routes corner to corner there and on the fixture city.
// Times per call in microseconds, with the allocations of the calls after the first.
#include "Support/PerItemTiming.h"

#include "Support/CountingAllocator.h"

#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/DenseTrafficCity.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/TrafficCityWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Keeps a city's folder, world and traffic actor together, so that benchmarks can share one
// spawned city instead of building it again.
struct FTrafficCity
{
    // Members are destroyed in reverse order, so the world goes before the folder its city file
    // was written under. Traffic is a plain pointer into that world and must not be used after it.
    FTemporaryFolder Folder;
    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = nullptr;

    explicit FTrafficCity(const FCityFileWriter& Writer)
    {
        Traffic = SpawnTrafficFromCity(*World.World, Writer, Folder.File("cities/bench.ux2"));
    }
};

FTrafficCity& DenseCity()
{
    // Built on the first call and shared by every later one, so a benchmark starts with whatever
    // state the previous one left in the actor.
    static FTrafficCity City(MakeDenseTrafficCity());
    // Dense enough that both record arrays stop at their caps.
    City.Traffic->WholeMapPedestriansPerFullSector = 400;
    // Both densities are set after the spawn, so they count only for a BuildFarPopulation call
    // made later.
    City.Traffic->WholeMapVehiclesPerRoadTile = 0.5f;
    return City;
}

FTrafficCity& FixtureCity()
{
    static FTrafficCity City(MakeFixtureCityWriter());
    return City;
}

// The route from the first road node to the farthest node it reaches.
void FarthestRoute(const AVertigyroTrafficSystemActor& Traffic, FIntPoint& OutStart, FIntPoint& OutGoal)
{
    // The graph must have at least one road node, as front() on an empty vector is undefined.
    const FVertigyroTrafficNode& First = Traffic.RoadNodes.front();
    OutStart = FIntPoint(First.TileX, First.TileY);
    std::vector<const FVertigyroTrafficNode*> ByDistance;
    for (const FVertigyroTrafficNode& Node : Traffic.RoadNodes)
    {
        ByDistance.push_back(&Node);
    }
    // Distance is counted in tiles along the two axes, not along the roads: from (2, 3) to (10, 7)
    // it is 8 + 4 = 12.
    const auto Distance = [&First](const FVertigyroTrafficNode* Node)
    { return std::abs(Node->TileX - First.TileX) + std::abs(Node->TileY - First.TileY); };
    // Farthest first, so the search below can stop at the first node a route reaches. Nodes at
    // equal distance come in no fixed order.
    std::sort(ByDistance.begin(), ByDistance.end(),
              [&](const FVertigyroTrafficNode* A, const FVertigyroTrafficNode* B)
              { return Distance(A) > Distance(B); });
    std::vector<int32> Path;
    for (const FVertigyroTrafficNode* Node : ByDistance)
    {
        // Written before the search, so if no route is found at all, the goal left behind is the
        // last node tried, one of the nearest.
        OutGoal = FIntPoint(Node->TileX, Node->TileY);
        if (Traffic.FindRoadRoute(OutStart, OutGoal, Path))
        {
            return;
        }
    }
}

template <typename TCall> void TimeCalls(benchmark::State& State, TCall Call)
{
    // An untimed call first, so buffers that grow once and are then reused do not count in the
    // timed passes.
    Call();
    const FTimedPasses Passes = TimePasses(State, Call, FNoPreparation{}, &GAllocationCount);
    State.counters["PerCall_us"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
    State.counters["AllocationsAfterFirst"] = static_cast<double>(Passes.Allocations);
}

void BuildFarPopulationOnTheDenseCity(benchmark::State& State)
{
    AVertigyroTrafficSystemActor& Traffic = *DenseCity().Traffic;
    TimeCalls(State, [&Traffic] { Traffic.BuildFarPopulation(); });
    State.counters["Pedestrians"] = Traffic.WholeMapPedestrianRecordCount;
    State.counters["Vehicles"] = Traffic.WholeMapVehicleRecordCount;
}
BENCHMARK(BuildFarPopulationOnTheDenseCity)->Unit(benchmark::kMillisecond);

void StepFarPopulationOnTheDenseCity(benchmark::State& State)
{
    AVertigyroTrafficSystemActor& Traffic = *DenseCity().Traffic;
    // The benchmarks can be filtered to run singly, so this one builds its own records to step.
    Traffic.BuildFarPopulation();
    // Each call is one whole-map step.
    TimeCalls(State, [&Traffic] { Traffic.StepFarPopulation(Traffic.WholeMapSimTickIntervalSeconds); });
    State.counters["Pedestrians"] = Traffic.WholeMapPedestrianRecordCount;
    State.counters["Vehicles"] = Traffic.WholeMapVehicleRecordCount;
}
BENCHMARK(StepFarPopulationOnTheDenseCity)->Unit(benchmark::kMillisecond);

void RouteAcross(benchmark::State& State, const AVertigyroTrafficSystemActor& Traffic)
{
    FIntPoint Start;
    FIntPoint Goal;
    FarthestRoute(Traffic, Start, Goal);
    // Declared outside the timed call, so its capacity carries over between calls and its size can
    // be read afterwards.
    std::vector<int32> Path;
    TimeCalls(State, [&] { benchmark::DoNotOptimize(Traffic.FindRoadRoute(Start, Goal, Path)); });
    State.counters["RoadNodes"] = Traffic.RoadNodeCount;
    State.counters["PathNodes"] = static_cast<double>(Path.size());
}

void FindRoadRouteAcrossTheDenseCity(benchmark::State& State)
{
    RouteAcross(State, *DenseCity().Traffic);
}
BENCHMARK(FindRoadRouteAcrossTheDenseCity)->Unit(benchmark::kMicrosecond);

void FindRoadRouteAcrossTheFixtureCity(benchmark::State& State)
{
    RouteAcross(State, *FixtureCity().Traffic);
}
BENCHMARK(FindRoadRouteAcrossTheFixtureCity)->Unit(benchmark::kMicrosecond);
} // namespace
