// The city actor's whole rebuild in a world (so the terrain's collision is cooked as in the game):
// the fixture city, and a 128 x 128 city of mixed terrain, both with the default 96-tile ring and
// the fixture's meshes and art. Reported per rebuild in milliseconds, with each step's mean time
// and the triangle counts of the terrain sections as counters.
#include "City/Actor/UrbanexCityActor.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/CityFileWriter.h"
#include "Fixtures/FixtureCityGenerator.h"
#include "Fixtures/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace
{
// Rolling hills, a coast along the west, a river, a road grid with buildings of every footprint
// between the roads, and an airport zone.
FCityFileWriter MakeMixedCity()
{
    FCityFileWriter Writer;
    Writer.CityName = "MIXED";
    for (int32 Y = 0; Y < FCityFileWriter::TilesPerSide; ++Y)
    {
        for (int32 X = 0; X < FCityFileWriter::TilesPerSide; ++X)
        {
            const double Hills = 6.0 + 4.0 * std::sin(X * 0.07) * std::cos(Y * 0.05) + 2.0 * std::sin((X + Y) * 0.13);
            const bool bCoast = X < 18 + static_cast<int32>(6.0 * std::sin(Y * 0.1));
            const bool bRiver = std::abs(Y - 64 - static_cast<int32>(10.0 * std::sin(X * 0.08))) <= 1 && X < 100;
            const uint8 Land = static_cast<uint8>(std::clamp(static_cast<int32>(Hills), 1, 30));
            Writer.SetAltitude(X, Y, bCoast ? 0 : Land, bCoast || bRiver ? static_cast<uint8>(Land / 2 + 1) : 0);
            Writer.SetTerrain(X, Y, bCoast || bRiver ? 16 : static_cast<uint8>((X * 7 + Y) % 5));
            uint8 Building = 0;
            if (!bCoast && !bRiver)
            {
                Building = X % 8 == 0 || Y % 8 == 0 ? static_cast<uint8>(29 + (X + Y) % 11)
                                                    : static_cast<uint8>(112 + (X / 8 * 13 + Y / 8 * 7) % 144);
            }
            Writer.SetBuilding(X, Y, Building);
            const bool bAirport = X >= 100 && X < 112 && Y >= 20 && Y < 30;
            Writer.SetZone(X, Y, static_cast<uint8>(bAirport ? 8 : (X / 8 + Y / 8) % 8));
        }
    }
    return Writer;
}

struct FBenchRoot
{
    FTemporaryFolder Folder;
    std::string FixtureCityPath;
    std::string MixedCityPath;

    FBenchRoot()
    {
        FixtureCityPath = WriteFixtureCity(Folder.File("Original"));
        MixedCityPath = Folder.File("Original/cities/mixed.ux2");
        MakeMixedCity().SaveToFile(MixedCityPath);
    }
    std::string Root() const { return Folder.File("Original"); }
};

const FBenchRoot& BenchRoot()
{
    static const FBenchRoot Root;
    return Root;
}

void RebuildCity(benchmark::State& State, const std::string& CityPath, bool bTerrainCollision = true)
{
    FTestWorld World;
    AUrbanexCityActor* City =
        World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    City->CityFile.FilePath = CityPath;
    City->OriginalGameRoot.Path = BenchRoot().Root();
    City->bLoadOnConstruction = false;
    City->bEnableTerrainCollision = bTerrainCollision;
    City->FinishSpawning(FTransform());

    std::map<std::string, double> StepMilliseconds;
    for (auto _ : State)
    {
        City->RebuildCity();
        if (!City->LastLoadError.empty())
        {
            State.SkipWithError(City->LastLoadError.c_str());
            break;
        }
        for (const FCityRebuildStepTime& Step : City->LastRebuildStepTimes)
        {
            StepMilliseconds[Step.Name] += Step.Milliseconds;
        }
    }
    for (const auto& [Name, Milliseconds] : StepMilliseconds)
    {
        State.counters[Name + "_ms"] = benchmark::Counter(Milliseconds / static_cast<double>(State.iterations()));
    }
    const char* SectionNames[] = {"LowTriangles", "HighTriangles", "WaterTriangles"};
    for (int32 Section = 0; Section < City->TerrainMeshComponent->GetNumSections() && Section < 3; ++Section)
    {
        const FProcMeshSection* Mesh = City->TerrainMeshComponent->GetProcMeshSection(Section);
        State.counters[SectionNames[Section]] = static_cast<double>(Mesh->ProcIndexBuffer.size() / 3);
    }
}

void RebuildFixtureCity(benchmark::State& State)
{
    RebuildCity(State, BenchRoot().FixtureCityPath);
}
BENCHMARK(RebuildFixtureCity)->Unit(benchmark::kMillisecond)->Iterations(5);

void RebuildMixedCity(benchmark::State& State)
{
    RebuildCity(State, BenchRoot().MixedCityPath);
}
BENCHMARK(RebuildMixedCity)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same without terrain collision, to tell the cooking apart from the rest of the sections.
void RebuildFixtureCityWithoutCollision(benchmark::State& State)
{
    RebuildCity(State, BenchRoot().FixtureCityPath, false);
}
BENCHMARK(RebuildFixtureCityWithoutCollision)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
