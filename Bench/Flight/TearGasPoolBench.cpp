// The tear-gas pool full over the built fixture city among 280 pedestrians: five canisters flying
// and five clouds puffing, at 1/60 s frames. Each frame starts from the same pool one step due, with
// every canister's puff due, so every measured frame steps all ten (a line trace each), spawns ten
// puffs and gasses the tiles under the five clouds. Reported apart in microseconds: the stepping
// frame and a record round trip (capture and restore), with the allocations of each once the first
// second has passed. Targets: under 60 and 10 us, no allocations.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Time/PlatformTime.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/ScopedConsoleValue.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"

#include <benchmark/benchmark.h>

#include "Support/CountingAllocator.h"

namespace
{
using namespace VertigyroTearGasPool;

constexpr float FrameSeconds = 1.0f / 60.0f;
// One frame short of a step, so the next frame takes exactly one.
constexpr int32 StepDue = StepFixed - 1092;
constexpr int32 PedestrianCount = 280;

struct FBusyPool
{
    FTemporaryFolder Folder;
    FTestWorld World;
    UVertigyroTearGasPoolComponent* Pool = nullptr;
    UVertigyroParticleFXComponent* Effects = nullptr;
    std::array<FVertigyroTearGasCanister, SlotCount> Start;

    FBusyPool()
    {
        SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Folder.File("Original")), Folder.File("Original"));
        FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Folder, "Original");
        AVertigyroHelicopterPawn* const Pawn =
            World->SpawnActorDeferred<AVertigyroHelicopterPawn>(AVertigyroHelicopterPawn::StaticClass(), FTransform());
        Pawn->bLoadTuningOnBeginPlay = false;
        Pawn->bLoadHelicopterMeshOnBeginPlay = false;
        Pawn->FinishSpawning(FTransform(FVector(-2000.0, 0.0, 6000.0)));
        Pool = Pawn->TearGasPool;
        Pool->OriginalGameRoot = Folder.File("Original");
        Effects = NewObject<UVertigyroParticleFXComponent>(Pawn, "BenchEffects");
        Pool->SetEffectsComponent(Effects);
        // The town's streets: a 20 x 14 grid of people, 2 m apart.
        const FVector Town(-2000.0, 0.0, 0.0);
        for (int32 Index = 0; Index < PedestrianCount; ++Index)
        {
            AVertigyroGroundAgent* const Agent = World->SpawnActor<AVertigyroGroundAgent>(
                AVertigyroGroundAgent::StaticClass(),
                FTransform(Town + FVector((Index % 20) * 200.0 - 2000.0, (Index / 20) * 200.0 - 1400.0, 100.0)));
            Agent->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 300.0f);
        }
        for (int32 Shot = 0; Shot < SlotCount; ++Shot)
        {
            Pool->LaunchCanister(Town + FVector(300.0 * Shot - 1500.0, 0.0, 3000.0), FVector(1.0, 0.2, 0.1), 20 * 65536,
                                 -1);
        }
        for (int32 Shot = 5; Shot < SlotCount; ++Shot)
        {
            FVertigyroTearGasCanister& Cloud = Pool->Canisters[Shot];
            Cloud.Projectile.bLanded = 1;
            Cloud.Projectile.Fuse = 20 * 65536;
            Cloud.Location.Z = 150.0;
        }
        for (FVertigyroTearGasCanister& Canister : Pool->Canisters)
        {
            Canister.Projectile.PuffTimer = 1;
        }
        Start = Pool->Canisters;
    }

    void Rewind()
    {
        Pool->Canisters = Start;
        Pool->StepAccumulator = StepDue;
    }
};

FBusyPool& BusyPool()
{
    static FBusyPool Pool;
    return Pool;
}

void TearGasPoolFrame(benchmark::State& State)
{
    // The riot trace is a debugging aid; play runs without it.
    const FScopedConsoleValue RiotLog("Vertigyro.Riot.Log", "0");
    FBusyPool& Busy = BusyPool();
    UVertigyroTearGasPoolComponent& Pool = *Busy.Pool;
    // The first second: every canister mesh made, every buffer at its size, the record's too.
    std::vector<uint8> Record;
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        Busy.Rewind();
        Pool.AdvanceFrame(FrameSeconds);
        Pool.CaptureState(Record);
        Pool.RestoreState(Record);
        Busy.Effects->UpdateEffects(FrameSeconds);
    }
    double StepSeconds = 0.0;
    double RecordSeconds = 0.0;
    int64 Frames = 0;
    int64 StepAllocations = 0;
    int64 RecordAllocations = 0;
    bool bRestored = true;
    for (auto _ : State)
    {
        Busy.Rewind();
        const int64 Before = GAllocationCount.load();
        const double Begin = FPlatformTime::Seconds();
        Pool.AdvanceFrame(FrameSeconds);
        const double Stepped = FPlatformTime::Seconds();
        const int64 AfterStep = GAllocationCount.load();
        Pool.CaptureState(Record);
        bRestored = Pool.RestoreState(Record) && bRestored;
        const double RoundTrip = FPlatformTime::Seconds();
        StepAllocations += AfterStep - Before;
        RecordAllocations += GAllocationCount.load() - AfterStep;
        StepSeconds += Stepped - Begin;
        RecordSeconds += RoundTrip - Stepped;
        ++Frames;
        State.PauseTiming();
        Busy.Effects->UpdateEffects(FrameSeconds);
        State.ResumeTiming();
    }
    if (!bRestored || Pool.CountActive() != SlotCount)
    {
        State.SkipWithError("the pool lost canisters or refused its own record");
        return;
    }
    const double Measured = static_cast<double>(std::max<int64>(Frames, 1));
    State.counters["SteppingFrame_us"] = StepSeconds * 1e6 / Measured;
    State.counters["RecordRoundTrip_us"] = RecordSeconds * 1e6 / Measured;
    State.counters["AllocationsPerSteppingFrame"] = static_cast<double>(StepAllocations) / Measured;
    State.counters["AllocationsPerRoundTrip"] = static_cast<double>(RecordAllocations) / Measured;
}
BENCHMARK(TearGasPoolFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);
} // namespace
