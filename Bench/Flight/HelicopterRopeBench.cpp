// The rope and water sub-step of a craft hovering 6 m up beside the flight world's building with
// the bucket fully let down (16 hanging points, each swept and sampled), the cannon streaming on
// every other second: 1,000 frames of six sub-steps. The target is under 60 us a sub-step and no
// heap allocation after the first frame; only the rope and water update is timed and counted.
#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "World/GameFramework/PlayerController.h"

#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr float SubStepSeconds = 1.0f / 60.0f;
constexpr int32 SubStepsPerFrame = 6;
constexpr int32 Frames = 1000;
// Frames of 0.1 s: the cannon is held for ten and released for ten.
constexpr int32 CannonHalfPeriodFrames = 10;

void BM_HelicopterRopeAndWater(benchmark::State& State)
{
    FTestWorld World;
    HelicopterFlightWorld::BuildFlightWorld(World);
    const FVector Street = HelicopterFlightWorld::RoofCentre + FVector(-900.0, 0.0, 0.0);
    AVertigyroHelicopterPawn* Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, Street);
    World->SpawnActor<APlayerController>()->Possess(Pawn);
    Pawn->SetActorLocation(Street + FVector(0.0, 0.0, 600.0));
    Pawn->EquipmentState.CareerEquipmentMask |=
        GetEquipmentMask(static_cast<uint8>(EVertigyroHelicopterTool::WaterCannon));
    Pawn->ToggleRopeFromDebugPanel();
    for (int32 Step = 0; Step < 60; ++Step)
    {
        Pawn->UpdateRopeAndWater(SubStepSeconds);
    }
    int32 Frame = 0;
    const auto RunFrame = [&]()
    {
        Pawn->BucketWaterPounds = Pawn->HelicopterTuning.MaxLoadPounds;
        Pawn->bWaterCannonHeld = (Frame / CannonHalfPeriodFrames) % 2 == 0;
        Pawn->WaterFXComponent->UpdateEffects(SubStepSeconds * SubStepsPerFrame);
        ++Frame;
        const int64 AllocationsBefore = GAllocationCount.load();
        const auto Start = std::chrono::steady_clock::now();
        for (int32 Step = 0; Step < SubStepsPerFrame; ++Step)
        {
            Pawn->UpdateRopeAndWater(SubStepSeconds);
        }
        const std::chrono::duration<double> Elapsed = std::chrono::steady_clock::now() - Start;
        return std::make_pair(Elapsed.count(), GAllocationCount.load() - AllocationsBefore);
    };
    RunFrame();
    double Seconds = 0.0;
    int64 Allocations = 0;
    for (auto _ : State)
    {
        const auto [FrameSeconds, FrameAllocations] = RunFrame();
        State.SetIterationTime(FrameSeconds);
        Seconds += FrameSeconds;
        Allocations += FrameAllocations;
    }
    const double SubSteps = static_cast<double>(State.iterations()) * SubStepsPerFrame;
    State.counters["us/UpdateRopeAndWater"] = Seconds * 1.e6 / SubSteps;
    State.counters["allocations"] = static_cast<double>(Allocations);
    State.counters["hanging points"] = static_cast<double>(19 - Pawn->RopeStep);
}
BENCHMARK(BM_HelicopterRopeAndWater)->Iterations(Frames)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
