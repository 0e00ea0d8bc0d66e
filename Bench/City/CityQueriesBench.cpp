// The city's queries on the built fixture city: the ground sample at random points of the city
// (every moving thing asks it every frame) and the inside-building test traffic asks with a margin
// of 32, reported per query in nanoseconds.
#include "Support/PerItemTiming.h"

#include "City/Actor/UrbanexCityActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Holds one built city that both query benchmarks share, made on the first call of BuiltCity and
// kept until the program ends, so building it is never part of a pass. Each benchmark draws its
// points up front and then times passes over the whole list. The folder is declared before the
// world and so is destroyed after it, which keeps the city's files in place for as long as the
// world exists.
struct FBuiltFixtureCity
{
    FTemporaryFolder Folder;
    FTestWorld World;
    AUrbanexCityActor* City = nullptr;

    FBuiltFixtureCity()
    {
        City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Folder.File("Original")), Folder.File("Original"));
    }
};

FBuiltFixtureCity& BuiltCity()
{
    static FBuiltFixtureCity City;
    return City;
}

// Z is the upper limit of a random height that starts at 0, not a fixed height. The first call
// also builds the city, because the tile size is read from it.
std::vector<FVector> RandomPoints(int32 Count, double Z)
{
    // The fixed seed gives the same points on each run of one build. C++ leaves the order of the
    // three draws below open, so another compiler may assign them to the axes differently.
    std::mt19937 Random(11);
    // 64 tiles to each side of the origin cover a square of 128 x 128 tiles.
    const double Half = 64.0 * BuiltCity().City->TileSize;
    std::uniform_real_distribution<double> Across(-Half, Half);
    std::uniform_real_distribution<double> Height(0.0, Z);
    std::vector<FVector> Points;
    Points.reserve(Count);
    for (int32 I = 0; I < Count; ++I)
    {
        Points.emplace_back(Across(Random), Across(Random), Height(Random));
    }
    return Points;
}

void SampleGroundAtRandomPoints(benchmark::State& State)
{
    const AUrbanexCityActor& City = *BuiltCity().City;
    const std::vector<FVector> Points = RandomPoints(1000000, 2000.0);
    int64 Hits = 0;
    const FTimedPasses Passes = TimePasses(State,
                                           [&]
                                           {
                                               for (const FVector& Point : Points)
                                               {
                                                   float Height = 0.0f;
                                                   uint8 Class = 0;
                                                   // The hits are summed over all passes, so the share
                                                   // is taken of all queries and not of one pass.
                                                   Hits += City.SampleGroundAtLocation(Point, Height, Class) ? 1 : 0;
                                                   benchmark::DoNotOptimize(Height);
                                               }
                                           });
    // Worked out after the passes, when the iteration count is final: 5 passes over 1,000,000
    // points are 5,000,000 queries, so half a second in all would be 100 ns each.
    const double Queries = static_cast<double>(State.iterations()) * static_cast<double>(Points.size());
    State.counters["PerQuery_ns"] = Passes.Per(Queries, NanosecondsPerSecond);
    State.counters["HitShare"] = static_cast<double>(Hits) / Queries;
}
BENCHMARK(SampleGroundAtRandomPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

void InsideBuildingAtRandomPoints(benchmark::State& State)
{
    const AUrbanexCityActor& City = *BuiltCity().City;
    const std::vector<FVector> Points = RandomPoints(100000, 3000.0);
    int64 Inside = 0;
    const FTimedPasses Passes = TimePasses(State,
                                           [&]
                                           {
                                               for (const FVector& Point : Points)
                                               {
                                                   // The sum feeds a counter below, which keeps the
                                                   // compiler from dropping the queries.
                                                   Inside += City.IsLocationInsideBuilding(Point, 32.0f) ? 1 : 0;
                                               }
                                           });
    const double Queries = static_cast<double>(State.iterations()) * static_cast<double>(Points.size());
    State.counters["PerQuery_ns"] = Passes.Per(Queries, NanosecondsPerSecond);
    State.counters["InsideShare"] = static_cast<double>(Inside) / Queries;
}
BENCHMARK(InsideBuildingAtRandomPoints)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
