// A possessed helicopter flying the scripted path over the fixture world, six sub-steps a frame.
// The target is under 300 us a frame and no heap allocation once a first lap of the path has sized
// the reused arrays; the count is of every allocation the frame makes, the engine's queries included.
#include "Flight/VertigyroHelicopterPawn.h"

#include "Core/Math/MathUtility.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "World/GameFramework/PlayerController.h"

#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

namespace
{
// A frame of 0.1 s: six sub-steps of 1/60 s.
constexpr float FrameSeconds = 0.1f;
constexpr int32 StepsPerFrame = 6;

void BM_PossessedPawnFlightFrame(benchmark::State& State)
{
    FTestWorld World;
    HelicopterFlightWorld::BuildFlightWorld(World);
    AVertigyroHelicopterPawn* Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector(0.0, 0.0, 0.0));
    APlayerController* Player = World->SpawnActor<APlayerController>();
    Player->Possess(Pawn);
    FMath::RandInit(ScriptedPawnFlight::RandomSeed);
    int32 Step = 0;
    const auto Frame = [&]()
    {
        ScriptedPawnFlight::ApplyInputs(*Pawn, Step);
        Pawn->Tick(FrameSeconds);
        Step = (Step + StepsPerFrame) % ScriptedPawnFlight::StepCount;
    };
    // One lap of the script: start-up alone never sweeps, so the move's arrays are sized only once
    // the craft has flown every phase.
    for (int32 Warm = 0; Warm < ScriptedPawnFlight::StepCount / StepsPerFrame; ++Warm)
    {
        Frame();
    }
    const int64 AllocationsBefore = GAllocationCount.load();
    for (auto _ : State)
    {
        Frame();
    }
    State.counters["allocations/frame"] =
        static_cast<double>(GAllocationCount.load() - AllocationsBefore) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_PossessedPawnFlightFrame)->Unit(benchmark::kMicrosecond);
} // namespace
