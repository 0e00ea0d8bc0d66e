// The city actor's whole rebuild in a world (so the terrain's collision is cooked as in the game):
// the fixture city, and a 128 x 128 city of mixed terrain, both with the default 96-tile ring and
// the fixture's meshes and art. Reported per rebuild in milliseconds, with each step's mean time,
// the object work's time (apart from the terrain the tile pass makes beside it) and the triangle
// counts of the terrain sections as counters. The mixed city also stands with an object for every
// id its tiles name, as boxes, so every building of every footprint is an instance; on it the
// demolition of every building is timed per building.
#include "Support/PerItemTiming.h"

#include "City/Actor/Rebuild/CityTreeGrounding.h"
#include "City/Actor/UrbanexCityActor.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Cities/MixedCity.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

namespace
{
struct FBenchRoot
{
    FTemporaryFolder Folder;
    std::string FixtureCityPath;
    std::string MixedCityPath;

    std::string MixedObjectsCityPath;

    FBenchRoot()
    {
        FixtureCityPath = WriteFixtureCity(Folder.File("Original"));
        MixedCityPath = Folder.File("Original/cities/mixed.ux2");
        MakeMixedCity().SaveToFile(MixedCityPath);
        // Every object id below 400, a box the size of its id's footprint at most.
        std::vector<FQuorlMeshFileWriter> Files(3);
        for (int32 Id = 0; Id < 400; ++Id)
        {
            Files[Id % 3].Objects.push_back(FQuorlMeshFileWriter::MakeCube(
                "BOX" + std::to_string(Id), Id, (8 + Id % 4 * 24) * FQuorlMeshFileWriter::RawOne,
                static_cast<uint8>(Id % 200 + 16)));
        }
        WriteQuorlMeshLibrary(Folder, "MixedObjects", Files);
        MixedObjectsCityPath = Folder.File("MixedObjects/cities/mixed.ux2");
        MakeMixedCity().SaveToFile(MixedObjectsCityPath);
    }
    std::string Root() const { return Folder.File("Original"); }
    std::string MixedObjectsRoot() const { return Folder.File("MixedObjects"); }
};

const FBenchRoot& BenchRoot()
{
    static const FBenchRoot Root;
    return Root;
}

AUrbanexCityActor* SpawnCity(FTestWorld& World, const std::string& CityPath, const std::string& Root,
                             bool bTerrainCollision = true)
{
    AUrbanexCityActor* City =
        World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    City->CityFile.FilePath = CityPath;
    City->OriginalGameRoot.Path = Root;
    City->bLoadOnConstruction = false;
    City->bEnableTerrainCollision = bTerrainCollision;
    City->FinishSpawning(FTransform());
    return City;
}

void RebuildCity(benchmark::State& State, const std::string& CityPath, bool bTerrainCollision = true,
                 const std::string& Root = BenchRoot().Root())
{
    FTestWorld World;
    AUrbanexCityActor* City = SpawnCity(World, CityPath, Root, bTerrainCollision);

    std::map<std::string, double> StepMilliseconds;
    double ObjectWorkMilliseconds = 0.0;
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
        ObjectWorkMilliseconds += City->LastObjectWorkMilliseconds;
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["ObjectWork_ms"] = benchmark::Counter(ObjectWorkMilliseconds / Iterations);
    State.counters["BuildingInstances"] = static_cast<double>(City->LastBuildingInstanceCount);
    State.counters["BuildingModels"] = static_cast<double>(City->LastBuildingModelCount);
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

void RebuildMixedCityWithEveryObject(benchmark::State& State)
{
    RebuildCity(State, BenchRoot().MixedObjectsCityPath, true, BenchRoot().MixedObjectsRoot());
}
BENCHMARK(RebuildMixedCityWithEveryObject)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every building of the mixed city demolished with rubble, in record order; the rebuild before
// each round is not timed.
void DemolishEveryBuildingOfTheMixedCity(benchmark::State& State)
{
    FTestWorld World;
    AUrbanexCityActor* City = SpawnCity(World, BenchRoot().MixedObjectsCityPath, BenchRoot().MixedObjectsRoot());
    int64 Demolitions = 0;
    std::vector<FIntPoint> Cleared;
    std::vector<FIntPoint> Origins;
    const FTimedPasses Passes = TimePasses(
        State,
        [&]
        {
            for (const FIntPoint& Origin : Origins)
            {
                Demolitions += City->DemolishBuildingAtTile(Origin.X, Origin.Y, Cleared, true) ? 1 : 0;
            }
        },
        [&]
        {
            State.PauseTiming();
            City->RebuildCity();
            Origins.clear();
            for (const FCityBuildingRecord& Record : City->BuildingRecords)
            {
                Origins.push_back(Record.OriginTile);
            }
            State.ResumeTiming();
        });
    State.counters["Demolitions"] = static_cast<double>(Demolitions) / static_cast<double>(State.iterations());
    State.counters["PerDemolition_us"] =
        benchmark::Counter(Passes.Per(static_cast<double>(Demolitions), MicrosecondsPerSecond));
}
BENCHMARK(DemolishEveryBuildingOfTheMixedCity)->Unit(benchmark::kMillisecond)->Iterations(5);

// Tree grounding on the fixture city's finished terrain: 2,000 trees of ten grounding points each,
// 20,000 vertical traces of the terrain component in all.
void GroundTwentyThousandTreePoints(benchmark::State& State)
{
    FTestWorld World;
    AUrbanexCityActor* City = SpawnCity(World, BenchRoot().FixtureCityPath, BenchRoot().Root());
    City->RebuildCity();
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Across(-60.0 * City->TileSize, 60.0 * City->TileSize);
    std::uniform_real_distribution<double> Foot(-40.0, 40.0);
    constexpr int32 Trees = 2000;
    std::vector<FVector> Placements;
    std::vector<std::vector<FVector>> Points(Trees);
    for (int32 Tree = 0; Tree < Trees; ++Tree)
    {
        Placements.emplace_back(Across(Random), Across(Random), 600.0);
        for (int32 Point = 0; Point < 10; ++Point)
        {
            Points[Tree].emplace_back(Foot(Random), Foot(Random), -50.0);
        }
    }
    int32 Grounded = 0;
    for (auto _ : State)
    {
        Grounded = 0;
        for (int32 Tree = 0; Tree < Trees; ++Tree)
        {
            float Offset = 0.0f;
            Grounded += TraceTreeGrounding(*City->TerrainMeshComponent, Points[Tree], Placements[Tree], Offset) ? 1 : 0;
            benchmark::DoNotOptimize(Offset);
        }
    }
    State.counters["GroundedTrees"] = Grounded;
}
BENCHMARK(GroundTwentyThousandTreePoints)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same without terrain collision, to tell the cooking apart from the rest of the sections.
void RebuildFixtureCityWithoutCollision(benchmark::State& State)
{
    RebuildCity(State, BenchRoot().FixtureCityPath, false);
}
BENCHMARK(RebuildFixtureCityWithoutCollision)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
