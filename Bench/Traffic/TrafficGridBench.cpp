// The traffic rebuild on the fixture city (its city actor built first, untimed) and on the mixed
// city read from its file alone, then the per-agent coordinate queries at random points, reported
// per query in nanoseconds with the allocations they made.
#include "Support/CountingAllocator.h"
#include "Support/PerItemTiming.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Time/PlatformTime.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Cities/MixedCity.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Times a rebuild of the traffic's spawn data and three coordinate queries. One shared fixture
// holds a city actor, a traffic actor already rebuilt from it and one vehicle with a route; the
// fixture rebuild and the three queries work on it, while the mixed city's rebuild sets up a world
// of its own. The queries get their random points or tiles ready before timing starts, and read
// whatever the last rebuild left in the shared traffic actor.
struct FTrafficFixture
{
    // Members are destroyed in reverse order, so the world and its actors go before the folder
    // that holds the city's files.
    FTemporaryFolder Folder;
    FTestWorld World{false};
    AUrbanexCityActor* City = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroGroundAgent* Vehicle = nullptr;

    FTrafficFixture()
    {
        const std::string Root = Folder.File("Original");
        City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Root), Root);
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        // Named, so the queries find their city actor without a search.
        Traffic->SourceCityActor = City;
        Traffic->RebuildSpawnData();
        Vehicle = World->SpawnActor<AVertigyroGroundAgent>();
        // The vehicle needs two valid node indices for its route. It comes from node 0 and heads
        // for that node's first link, or for node 1 when node 0 has no links; the size check keeps
        // that fallback index in range.
        if (Traffic->RoadNodes.size() > 1)
        {
            Vehicle->RoutePreviousNode = 0;
            Vehicle->RouteTargetNode = Traffic->RoadNodes[0].Links.empty() ? 1 : Traffic->RoadNodes[0].Links[0];
        }
    }
};

// Built on the first call, which each benchmark makes before its timed part, so the set-up is
// never in a measurement.
FTrafficFixture& Fixture()
{
    static FTrafficFixture Built;
    return Built;
}

// The fixed seed gives every caller the same points, so the tile query and the height query are
// asked about the same places. X and Y each span 51,200 units centred on the origin, and Z stays
// 0.
std::vector<FVector> RandomPoints(int32 Count)
{
    std::mt19937 Random(36);
    std::uniform_real_distribution<double> Across(-25600.0, 25600.0);
    std::vector<FVector> Points;
    Points.reserve(Count);
    for (int32 I = 0; I < Count; ++I)
    {
        Points.emplace_back(Across(Random), Across(Random), 0.0);
    }
    return Points;
}

// Each pass rebuilds the shared traffic actor in place, so the counters show the node counts of
// the last rebuild.
void RebuildFixtureCity(benchmark::State& State)
{
    AVertigyroTrafficSystemActor& Traffic = *Fixture().Traffic;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Traffic.RebuildSpawnData());
    }
    State.counters["RoadNodes"] = Traffic.RoadNodeCount;
    State.counters["PedestrianNodes"] = Traffic.PedestrianNodeCount;
}
BENCHMARK(RebuildFixtureCity)->Unit(benchmark::kMillisecond);

void RebuildMixedCityFromItsFile(benchmark::State& State)
{
    FTemporaryFolder Folder;
    const std::string Path = Folder.File("cities/mixed.ux2");
    MakeMixedCity().SaveToFile(Path);
    FTestWorld World(false);
    AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    // Both settings must be in place before the first rebuild: the traffic is told not to use a
    // city actor, and this world has none, so the file is its source.
    Traffic->bUseActiveCityActor = false;
    Traffic->CityFile.FilePath = Path;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Traffic->RebuildSpawnData());
    }
    State.counters["RoadNodes"] = Traffic->RoadNodeCount;
    State.counters["PedestrianNodes"] = Traffic->PedestrianNodeCount;
}
BENCHMARK(RebuildMixedCityFromItsFile)->Unit(benchmark::kMillisecond);

void WorldToTileAtRandomPoints(benchmark::State& State)
{
    const AVertigyroTrafficSystemActor& Traffic = *Fixture().Traffic;
    TimePerItem(State, RandomPoints(1000000), "PerQuery_ns", 1.0, GAllocationCount,
                [&Traffic](const FVector& Point)
                {
                    int32 X = 0;
                    int32 Y = 0;
                    benchmark::DoNotOptimize(Traffic.WorldToTile(Point, X, Y));
                    benchmark::DoNotOptimize(X);
                });
}
BENCHMARK(WorldToTileAtRandomPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

void TileToWorldAtRandomTiles(benchmark::State& State)
{
    const AVertigyroTrafficSystemActor& Traffic = *Fixture().Traffic;
    std::mt19937 Random(8);
    // Both ends are included, so the tiles come from a 128 by 128 square. A million draws over
    // 16,384 tiles ask for each one about 61 times.
    std::uniform_int_distribution<int32> Tile(0, 127);
    std::vector<FIntPoint> Tiles;
    for (int32 I = 0; I < 1000000; ++I)
    {
        Tiles.emplace_back(Tile(Random), Tile(Random));
    }
    TimePerItem(State, Tiles, "PerQuery_ns", 1.0, GAllocationCount,
                [&Traffic](const FIntPoint& Each)
                {
                    FVector World;
                    benchmark::DoNotOptimize(Traffic.TileToWorld(Each.X, Each.Y, World));
                    benchmark::DoNotOptimize(World);
                });
}
BENCHMARK(TileToWorldAtRandomTiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void RoadSurfaceHeightAtRandomPoints(benchmark::State& State)
{
    const AVertigyroTrafficSystemActor& Traffic = *Fixture().Traffic;
    // The same vehicle goes with every point, so only the point changes from query to query while
    // the route set by the fixture stays as it is.
    const AVertigyroGroundAgent* const Vehicle = Fixture().Vehicle;
    TimePerItem(State, RandomPoints(1000000), "PerQuery_ns", 1.0, GAllocationCount,
                [&Traffic, Vehicle](const FVector& Point)
                {
                    float Height = 0.0f;
                    bool bElevated = false;
                    benchmark::DoNotOptimize(Traffic.GetRoadSurfaceHeight(Vehicle, Point, Height, bElevated));
                    benchmark::DoNotOptimize(Height);
                });
}
BENCHMARK(RoadSurfaceHeightAtRandomPoints)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
