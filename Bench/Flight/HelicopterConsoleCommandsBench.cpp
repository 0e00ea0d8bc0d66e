// The scan of VyrGotoBuilding over the 128 x 128 tile grid of a rebuilt traffic system: the mixed
// city's most common building code (many candidates), and a code carried by every tile (every tile
// a candidate and the longest growth). Reported as microseconds per scan.

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/MixedCity.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/TrafficCityWorld.h"
#include "Flight/Controls/VertigyroBuildingTarget.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

namespace
{
void RunBuildingScan(benchmark::State& State, const FCityFileWriter& City, int32 Code)
{
    FTemporaryFolder Folder;
    FTestWorld World;
    AVertigyroTrafficSystemActor* const Traffic = SpawnTrafficFromCity(*World.World, City, Folder.File("city.ux2"));
    if (!Traffic)
    {
        State.SkipWithError("the city was not rebuilt");
        return;
    }
    FVector Target;
    if (!FindNearestBuildingTarget(*Traffic, Code, FVector::ZeroVector, Target))
    {
        State.SkipWithError("no tile carries the code");
        return;
    }
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(FindNearestBuildingTarget(*Traffic, Code, FVector(1234.0, -5678.0, 0.0), Target));
        benchmark::DoNotOptimize(Target);
    }
}

void BM_GotoBuildingScanMixedCity(benchmark::State& State)
{
    const FCityFileWriter City = MakeMixedCity();
    std::array<int32, 256> Counts{};
    for (const uint8 Code : City.BuildingCodes)
    {
        ++Counts[Code];
    }
    // The most common code that is a building, not the empty ground.
    const auto Most = std::max_element(Counts.begin() + 1, Counts.end());
    State.counters["candidates"] = *Most;
    RunBuildingScan(State, City, static_cast<int32>(Most - Counts.begin()));
}
BENCHMARK(BM_GotoBuildingScanMixedCity)->Unit(benchmark::kMicrosecond);

void BM_GotoBuildingScanEveryTile(benchmark::State& State)
{
    FCityFileWriter City;
    std::fill(City.BuildingCodes.begin(), City.BuildingCodes.end(), uint8{150});
    RunBuildingScan(State, City, 150);
}
BENCHMARK(BM_GotoBuildingScanEveryTile)->Unit(benchmark::kMicrosecond);
} // namespace
