// The city actor's model steps on a full fixture city: reading the city file, the corner-height
// grid, the hangar site, the tile class map and the 96-tile extension ring, one by one and as the
// actor's whole rebuild. Reported in milliseconds per step.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/CityCornerHeights.h"
#include "City/Model/CityMapExtensionRing.h"
#include "City/Model/HangarSite.h"
#include "City/Model/TileClassMap.h"
#include "OriginalData/CityFile.h"

#include "Fixtures/CityFileWriter.h"
#include "Fixtures/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Writes an artificial city to disk once, reads it back once, and times the steps that turn the
// read data into heights, a site, a class map and a surrounding ring. The path and the parsed city
// are function-local statics, made on first use and shared by the benchmarks below. Each later
// step takes the results of earlier ones, so its benchmark builds those inputs before its loop and
// times its own step alone. The last benchmark instead runs the whole chain through one actor.
constexpr float HeightScale = 200.0f;

// Rolling hills, a coast along the west, a river, a road grid with buildings of every footprint
// between the roads, and an airport zone.
FCityFileWriter MakeBenchmarkCity()
{
    FCityFileWriter Writer;
    Writer.bWriteEverySizedChunk = true;
    Writer.CityName = "BENCHMARK";
    for (int32 Y = 0; Y < FCityFileWriter::TilesPerSide; ++Y)
    {
        for (int32 X = 0; X < FCityFileWriter::TilesPerSide; ++X)
        {
            // The waves keep this between 0 and 12, so the lower clamp to 1 matters on the lowest
            // ground, while the upper limit of 30 leaves headroom for steeper hills.
            const double Hills = 6.0 + 4.0 * std::sin(X * 0.07) * std::cos(Y * 0.05) + 2.0 * std::sin((X + Y) * 0.13);
            // The cast drops the fraction, so the shoreline wanders between 13 and 23 tiles from
            // the west edge.
            const bool bCoast = X < 18 + static_cast<int32>(6.0 * std::sin(Y * 0.1));
            // Three rows wide round a centre line that swings about row 64, and cut off at column
            // 99.
            const bool bRiver = std::abs(Y - 64 - static_cast<int32>(10.0 * std::sin(X * 0.08))) <= 1 && X < 100;
            const uint8 Land = static_cast<uint8>(std::clamp(static_cast<int32>(Hills), 1, 30));
            // Coast tiles drop to altitude 0 while river tiles keep their land height. Both get a
            // last value derived from the land, so a height of 7 gives 7 / 2 + 1 = 4; dry tiles
            // get 0.
            Writer.SetAltitude(X, Y, bCoast ? 0 : Land, bCoast || bRiver ? static_cast<uint8>(Land / 2 + 1) : 0);
            Writer.SetTerrain(X, Y, bCoast || bRiver ? 16 : static_cast<uint8>((X * 7 + Y) % 5));
            uint8 Building = 0;
            if (!bCoast && !bRiver)
            {
                if (X % 8 == 0 || Y % 8 == 0)
                {
                    Building = static_cast<uint8>(29 + (X + Y) % 11);
                }
                else
                {
                    // Whole-number division gives the 7 x 7 tiles between two roads one shared
                    // code. Tile (20, 30) gives 112 + (2 * 13 + 3 * 7) % 144 = 159. The remainder
                    // keeps codes within 112 to 255, which still fits a uint8.
                    Building = static_cast<uint8>(112 + (X / 8 * 13 + Y / 8 * 7) % 144);
                }
            }
            Writer.SetBuilding(X, Y, Building);
            const bool bAirport = X >= 100 && X < 112 && Y >= 20 && Y < 30;
            // Zone 8 appears in the airport rectangle alone, because the remainder gives the other
            // blocks 0 to 7.
            Writer.SetZone(X, Y, static_cast<uint8>(bAirport ? 8 : (X / 8 + Y / 8) % 8));
        }
    }
    return Writer;
}

const std::string& BenchmarkCityPath()
{
    // Declared before the path, whose initialiser uses it, and static so that the folder outlives
    // each benchmark that reads the file.
    static const FTemporaryFolder Folder;
    static const std::string Path = []
    {
        const std::string CityPath = Folder.File("cities/bench.ux2");
        MakeBenchmarkCity().SaveToFile(CityPath);
        return CityPath;
    }();
    return Path;
}

// Handed out as const because the benchmarks share it; one that needs a city it may change has to
// copy it.
const FCityFileData& BenchmarkCity()
{
    static const FCityFileData City = []
    {
        FCityFileData Read;
        std::string Error;
        FCityFileData::Read(BenchmarkCityPath(), Read, Error);
        return Read;
    }();
    return City;
}

void ReadCityFile(benchmark::State& State)
{
    // Fetched before the loop so that generating and saving the city is not timed.
    const std::string& Path = BenchmarkCityPath();
    for (auto _ : State)
    {
        FCityFileData City;
        std::string Error;
        if (!FCityFileData::Read(Path, City, Error))
        {
            State.SkipWithError(Error.c_str());
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(City.Tiles.data());
    }
}
BENCHMARK(ReadCityFile)->Unit(benchmark::kMillisecond);

void BuildCornerGrid(benchmark::State& State)
{
    for (auto _ : State)
    {
        std::vector<int16> Grid = BuildCityCornerHeightGrid(BenchmarkCity());
        benchmark::DoNotOptimize(Grid.data());
    }
}
BENCHMARK(BuildCornerGrid)->Unit(benchmark::kMillisecond);

void FindSite(benchmark::State& State)
{
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(BenchmarkCity());
    for (auto _ : State)
    {
        // The search gets a modifiable city and heights, so each iteration starts from fresh
        // copies, made while the clock is stopped. Without them one search could start from what
        // the previous one left behind.
        State.PauseTiming();
        FCityFileData City = BenchmarkCity();
        std::vector<int16> Levelled = Grid;
        State.ResumeTiming();
        benchmark::DoNotOptimize(FindHangarSite(City, &Levelled));
    }
}
BENCHMARK(FindSite)->Unit(benchmark::kMillisecond);

void BuildClassMap(benchmark::State& State)
{
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(BenchmarkCity());
    for (auto _ : State)
    {
        std::vector<uint8> Map = BuildTileClassMap(BenchmarkCity().Tiles, Grid);
        benchmark::DoNotOptimize(Map.data());
    }
}
BENCHMARK(BuildClassMap)->Unit(benchmark::kMillisecond);

void BuildRing(benchmark::State& State)
{
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(BenchmarkCity());
    const std::vector<uint8> Map = BuildTileClassMap(BenchmarkCity().Tiles, Grid);
    for (auto _ : State)
    {
        FCityMapExtensionRing Ring = BuildMapExtensionRing(BenchmarkCity().Tiles, Grid, Map, 96, HeightScale);
        benchmark::DoNotOptimize(Ring.CornerHeights.data());
    }
}
BENCHMARK(BuildRing)->Unit(benchmark::kMillisecond);

// Everything above in the order the actor runs it, with the actor's own copies.
void ActorRebuildCityModel(benchmark::State& State)
{
    // Made without a world or an owner, so nothing else cleans it up; it is destroyed and purged
    // by hand after the loop.
    AUrbanexCityActor* City = NewObject<AUrbanexCityActor>(nullptr, "BenchCity");
    City->CityFile.FilePath = BenchmarkCityPath();
    for (auto _ : State)
    {
        City->RebuildCity();
        if (!City->LastLoadError.empty())
        {
            State.SkipWithError(City->LastLoadError.c_str());
            break;
        }
        benchmark::DoNotOptimize(City->MapExtensionRing.CornerHeights.data());
    }
    City->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
BENCHMARK(ActorRebuildCityModel)->Unit(benchmark::kMillisecond);
} // namespace
