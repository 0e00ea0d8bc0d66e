// The city actor's whole rebuild in a world (so the terrain's collision is cooked as in the game):
// the fixture city, and a 128 x 128 city of mixed terrain, both with the default 96-tile ring and
// the fixture's meshes and art. Reported per rebuild in milliseconds, with each step's mean time
// and the triangle counts of the terrain sections as counters.
#include "City/Actor/UrbanexCityActor.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/FixtureCityGenerator.h"
#include "Fixtures/MixedCity.h"
#include "Fixtures/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace
{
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
