// The helicopter's tools: the spotlight frame over the built fixture city (aim, march, ground
// sample, traffic told), a megaphone broadcast among 440 ground agents, and the debug panel's
// status texts. Reported as "us" per call, the spotlight with its allocations per frame.
// Targets: under 10, 100 and 3 us, and no allocation in the spotlight frame.
#include "Support/CountingAllocator.h"
#include "Support/PerItemTiming.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Flight/Tools/VertigyroToolStatusText.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 AgentCount = 440;
// The smallest square side that holds them all: 21 x 21 gives 441 places for 440 agents, so just
// the last corner stays empty.
constexpr int32 AgentSide = 21;
constexpr double AgentSpacingCm = 200.0;
constexpr int32 SpotlightFramesPerPass = 1000;

// World is declared after Folder, so it is destroyed first, while the fixture files are still on
// disk.
struct FToolsScene
{
    FTemporaryFolder Folder;
    FTestWorld World;
    AUrbanexCityActor* City = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;

    FToolsScene()
    {
        const std::string CityPath = WriteFixtureCity(Folder.File("Original"));
        // Spawning is deferred so that the paths and the load flag are in place before
        // FinishSpawning; the explicit RebuildCity then does the build.
        City = World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
        City->CityFile.FilePath = CityPath;
        City->OriginalGameRoot.Path = Folder.File("Original");
        City->bLoadOnConstruction = false;
        City->FinishSpawning(FTransform());
        City->RebuildCity();
        World->SpawnActor<AVertigyroTrafficSystemActor>();
        Pawn =
            World->SpawnActorDeferred<AVertigyroHelicopterPawn>(AVertigyroHelicopterPawn::StaticClass(), FTransform());
        Pawn->bLoadTuningOnBeginPlay = false;
        Pawn->bLoadHelicopterMeshOnBeginPlay = false;
        Pawn->FinishSpawning(FTransform());
        // Over the town, the spot swept to and fro.
        Pawn->SetActorLocation(FVector(0.0, 0.0, 2500.0));
        Pawn->FlightState.Mode = EVertigyroFlightMode::Flying;
        for (int32 Index = 0; Index < AgentCount; ++Index)
        {
            AVertigyroGroundAgent* const Agent = World->SpawnActor<AVertigyroGroundAgent>();
            // Row and column are centred on the origin: index 0 lands at (-2000, -2000), index 220
            // at (0, 0) and index 439 at (1800, 2000).
            Agent->SetActorLocation(FVector((Index % AgentSide - AgentSide / 2) * AgentSpacingCm,
                                            (Index / AgentSide - AgentSide / 2) * AgentSpacingCm, 0.0));
        }
    }
};

// Built on the first call and then shared by the spotlight and megaphone benchmarks, so what one
// leaves on the pawn is there for the next. Both call it before their timing starts, which keeps
// the set-up out of the figures.
FToolsScene& Scene()
{
    static FToolsScene Built;
    return Built;
}

void BM_HelicopterSpotlightFrame(benchmark::State& State)
{
    AVertigyroHelicopterPawn& Pawn = *Scene().Pawn;
    int32 Frame = 0;
    // Frame is captured by reference and runs on across passes. A pass of 1000 frames is eight
    // full sweeps of 120 and 40 frames more, so passes start at different points of the sweep.
    const auto Step = [&Pawn, &Frame]
    {
        // Sixty frames one way, sixty back.
        Pawn.SpotlightKeyAimHorizontal = (Frame++ / 60) % 2 == 0 ? 1.0f : -1.0f;
        Pawn.UpdateSpotlight();
    };
    // One untimed step, so that work done only on the first update is not counted as a per-frame
    // allocation.
    Step();
    const FTimedPasses Passes = TimePasses(
        State,
        [&Step]
        {
            for (int32 Call = 0; Call < SpotlightFramesPerPass; ++Call)
            {
                Step();
            }
        },
        FNoPreparation{}, &GAllocationCount);
    State.counters["us"] = Passes.PerItem(State, SpotlightFramesPerPass, MicrosecondsPerSecond);
    // Averaged over every timed frame: 5 allocations in 10 iterations of 1000 frames read as
    // 0.0005, so even a rare one shows above zero.
    State.counters["allocations/frame"] =
        static_cast<double>(Passes.Allocations) / (static_cast<double>(State.iterations()) * SpotlightFramesPerPass);
    State.counters["band"] = Pawn.SpotlightTarget.Band;
}
BENCHMARK(BM_HelicopterSpotlightFrame)->Unit(benchmark::kMicrosecond);

void BM_HelicopterMegaphoneBroadcast(benchmark::State& State)
{
    AVertigyroHelicopterPawn& Pawn = *Scene().Pawn;
    float Height = 0.0f;
    uint8 TileClass = 0;
    FIntPoint Tile;
    // Only Tile is used: the tile under the origin, where the agent grid has its centre.
    Scene().City->SampleGroundAtLocation(FVector::ZeroVector, Height, TileClass, &Tile);
    // The target is written by hand because no spotlight update runs here; the broadcast then aims
    // at the same tile whether or not the spotlight benchmark ran before.
    Pawn.SpotlightTarget.bValid = true;
    Pawn.SpotlightTarget.Band = 0;
    Pawn.SpotlightTarget.TileX = Tile.X;
    Pawn.SpotlightTarget.TileY = Tile.Y;
    TimeCalls(State, "us", MicrosecondsPerSecond,
              [&Pawn] { benchmark::DoNotOptimize(Pawn.BroadcastMegaphoneMessage()); });
}
BENCHMARK(BM_HelicopterMegaphoneBroadcast)->Unit(benchmark::kMicrosecond);

void BM_HelicopterToolStatusTexts(benchmark::State& State)
{
    FVertigyroToolStatusInput Input;
    Input.BucketWaterPounds = 640;
    Input.MaxLoadPounds = 1548;
    Input.bRopeDeployed = true;
    Input.RopeLengthCm = 1250.0f;
    Input.AvailabilityLabel = "CAREER";
    Input.ToolNotice = "Tear gas fired (4 round(s) left).";
    uint8 Tool = 0;
    TimeCalls(State, "us", MicrosecondsPerSecond,
              [&Input, &Tool]
              {
                  // Cycles through the values 0 to 6. Tool wraps after 255, where 255 % 7 is 3 and
                  // the next value is 0, so the cycle breaks there but the value stays below 7.
                  Input.ActiveTool = static_cast<EVertigyroHelicopterTool>(Tool++ % 7);
                  // Both texts are formatted in one call, so the reported time is for the pair.
                  benchmark::DoNotOptimize(FormatToolStatusWaterText(Input));
                  benchmark::DoNotOptimize(FormatToolStatusToolText(Input));
              });
}
BENCHMARK(BM_HelicopterToolStatusTexts)->Unit(benchmark::kMicrosecond);
} // namespace
