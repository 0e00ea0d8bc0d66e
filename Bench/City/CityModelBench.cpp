// The city actor's model steps on the mixed fixture city: reading the city file, the corner-height
// grid, the hangar site, the tile class map and the 96-tile extension ring, one by one and as the
// actor's whole rebuild. Reported in milliseconds per step.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Tiles/HangarSite.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "OriginalData/City/CityFile.h"

#include "Fixtures/Cities/MixedCity.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

namespace
{
// Times each stage of turning a city file into model data, with a stage's inputs prepared outside
// its timed loop where it needs the results of earlier ones. The file is written once and parsed
// once per process, and the benchmarks share both through function statics. The data runs from
// tiles to corner grid, from both to the class map, and from all three to the ring.
constexpr float HeightScale = 200.0f;

const std::string& BenchmarkCityPath()
{
    // Declared before Path because Path's initializer writes into it. As a static it keeps the
    // folder until the program ends, so every benchmark can reopen the file.
    static const FTemporaryFolder Folder;
    static const std::string Path = []
    {
        const std::string CityPath = Folder.File("cities/bench.ux2");
        FCityFileWriter Writer = MakeMixedCity();
        Writer.bWriteEverySizedChunk = true;
        Writer.CityName = "BENCHMARK";
        Writer.SaveToFile(CityPath);
        return CityPath;
    }();
    return Path;
}

const FCityFileData& BenchmarkCity()
{
    // Shared by reference and const, so a step that needs a writable city has to copy it, as
    // FindSite does.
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
    const std::string& Path = BenchmarkCityPath();
    for (auto _ : State)
    {
        FCityFileData City;
        std::string Error;
        if (!FCityFileData::Read(Path, City, Error))
        {
            State.SkipWithError(Error.c_str());
            // SkipWithError only marks the run as failed and does not leave the loop, so the break
            // is needed.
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
        // Once the city has been read, the call to BenchmarkCity only returns the stored
        // reference.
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
        // FindHangarSite is handed a writable city and grid, so each pass starts from fresh
        // copies, and the clock is stopped while they are made.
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
    // The grid comes first because the class map is built from it, and the ring takes both.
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
    // Created with a null outer and not spawned into a world, unlike the cities of the rebuild
    // benchmarks.
    AUrbanexCityActor* City = NewObject<AUrbanexCityActor>(nullptr, "BenchCity");
    City->CityFile.FilePath = BenchmarkCityPath();
    for (auto _ : State)
    {
        City->RebuildCity();
        // The rebuild's outcome is read from LastLoadError, where an empty string means success.
        if (!City->LastLoadError.empty())
        {
            State.SkipWithError(City->LastLoadError.c_str());
            break;
        }
        benchmark::DoNotOptimize(City->MapExtensionRing.CornerHeights.data());
    }
    // A failed rebuild gets here too, since the loop is left by break and not by return.
    City->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
BENCHMARK(ActorRebuildCityModel)->Unit(benchmark::kMillisecond);
} // namespace
