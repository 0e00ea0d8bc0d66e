// The helicopter's camera update with its ground, avoidance and pull-in probes over the built
// fixture city: once in the open over the town, once with the camera pressed against the tallest
// building so the avoidance search runs to its limit. Reported as "us_per_frame", with the
// avoidance pitch reached. Targets: under 40 us open and under 300 us against the wall.
#include "Support/PerItemTiming.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Flight/VertigyroHelicopterPawn.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 FramesPerRun = 2000;
constexpr float FrameSeconds = 1.0f / 60.0f;

struct FCameraScene
{
    FTemporaryFolder Folder;
    FTestWorld World;
    AUrbanexCityActor* City = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
    FBox TallestBuilding;

    FCameraScene()
    {
        const std::string CityPath = WriteFixtureCity(Folder.File("Original"));
        City = World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
        City->CityFile.FilePath = CityPath;
        City->OriginalGameRoot.Path = Folder.File("Original");
        City->bLoadOnConstruction = false;
        City->FinishSpawning(FTransform());
        City->RebuildCity();
        for (int32 Y = 0; Y < 128; ++Y)
        {
            for (int32 X = 0; X < 128; ++X)
            {
                FBox Box;
                if (City->GetBuildingBoundsAtTile(X, Y, Box) &&
                    (!TallestBuilding.bIsValid ||
                     Box.Max.Z - Box.Min.Z > TallestBuilding.Max.Z - TallestBuilding.Min.Z))
                {
                    TallestBuilding = Box;
                }
            }
        }
        Pawn =
            World->SpawnActorDeferred<AVertigyroHelicopterPawn>(AVertigyroHelicopterPawn::StaticClass(), FTransform());
        Pawn->bLoadTuningOnBeginPlay = false;
        Pawn->bLoadHelicopterMeshOnBeginPlay = false;
        Pawn->FinishSpawning(FTransform());
    }
};

FCameraScene& Scene()
{
    static FCameraScene Built;
    return Built;
}

void RunCameraFrames(benchmark::State& State, const FVector& Location, const FRotator& Rotation)
{
    AVertigyroHelicopterPawn& Pawn = *Scene().Pawn;
    Pawn.SetActorLocationAndRotation(Location, Rotation);
    Pawn.ResetCamera();
    TimeCalls(
        State, "us_per_frame", MicrosecondsPerSecond, [&Pawn] { Pawn.UpdateCamera(FrameSeconds); }, FramesPerRun);
    benchmark::DoNotOptimize(Pawn.CameraPullInFraction);
    State.counters["avoidance_pitch_deg"] = Pawn.CameraAvoidancePitchDeg;
    State.counters["pull_in_fraction"] = Pawn.CameraPullInFraction;
}

void BM_HelicopterCameraOpenStreet(benchmark::State& State)
{
    const FBox& Building = Scene().TallestBuilding;
    // High over the town, clear of every roof.
    RunCameraFrames(State, FVector(Building.GetCenter().X, Building.GetCenter().Y, Building.Max.Z + 3000.0),
                    FRotator::ZeroRotator);
}

void BM_HelicopterCameraAgainstWall(benchmark::State& State)
{
    const FBox& Building = Scene().TallestBuilding;
    // Just off the building's east face, low, looking east: the camera sits inside it at every
    // raised angle the search tries.
    const FVector Location(Building.Max.X + 120.0, Building.GetCenter().Y, Building.Min.Z + 150.0);
    RunCameraFrames(State, Location, FRotator::ZeroRotator);
}
} // namespace

BENCHMARK(BM_HelicopterCameraOpenStreet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HelicopterCameraAgainstWall)->Unit(benchmark::kMillisecond)->Iterations(3);
