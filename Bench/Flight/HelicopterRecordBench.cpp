// The helicopter's saved state and replay pose at their busiest: a full effects pool, all 80
// projectiles and 10 canisters in the air, 16 passengers aboard, the rope down. Reported apart in
// microseconds: the 'HELI' record captured and restored (checks and nested records included), and
// a replay sample captured and applied. Targets: capture under 400 us, restore under 1 ms, a sample
// under 1 us captured and 20 us applied.
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/Hooks/VertigyroReplaySample.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/BusyHelicopter.h"

#include <benchmark/benchmark.h>

namespace
{
// Every slot the spawn forms used here can fill: all but the flash sparks.
constexpr int32 FullEffectsPool = 547;

struct FBusyCraft
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = nullptr;
    std::vector<uint8> Record;

    FBusyCraft()
    {
        Pawn =
            World->SpawnActorDeferred<AVertigyroHelicopterPawn>(AVertigyroHelicopterPawn::StaticClass(), FTransform());
        Pawn->bLoadTuningOnBeginPlay = false;
        Pawn->bLoadHelicopterMeshOnBeginPlay = false;
        Pawn->FinishSpawning(FTransform());
        MakeHelicopterBusy(*Pawn, {.Passengers = 16, .Canisters = 10, .Missiles = 10, .Rounds = 70, .Effects = 2000});
        Pawn->CaptureStateToBytes(Record);
    }

    // Everything the shape asked for is there.
    bool IsFull() const
    {
        int32 Projectiles = 0;
        for (const FVertigyroVuvedeProjectile& Projectile : Pawn->VuvedePool->Projectiles)
        {
            Projectiles += Projectile.bActive ? 1 : 0;
        }
        int32 Effects = 0;
        for (const FVertigyroEffectSlot& Slot : Pawn->WaterFXComponent->Slots)
        {
            Effects += Slot.bLive != 0 ? 1 : 0;
        }
        return Projectiles == 80 && Pawn->TearGasPool->CountActive() == 10 &&
               Pawn->MissionPassengerSlots.size() == 16u && Effects >= FullEffectsPool && !Record.empty();
    }
};

FBusyCraft& BusyCraft()
{
    static FBusyCraft Craft;
    return Craft;
}

void HelicopterRecordCapture(benchmark::State& State)
{
    FBusyCraft& Craft = BusyCraft();
    std::vector<uint8> Bytes;
    for (auto _ : State)
    {
        Craft.Pawn->CaptureStateToBytes(Bytes);
        benchmark::DoNotOptimize(Bytes.data());
    }
    if (!Craft.IsFull() || Bytes != Craft.Record)
    {
        State.SkipWithError("the craft is not as busy as asked, or its record changed");
    }
    State.counters["RecordBytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(HelicopterRecordCapture)->Unit(benchmark::kMicrosecond);

void HelicopterRecordRestore(benchmark::State& State)
{
    FBusyCraft& Craft = BusyCraft();
    bool bRestored = true;
    for (auto _ : State)
    {
        bRestored = Craft.Pawn->RestoreStateFromBytes(Craft.Record) && bRestored;
    }
    if (!bRestored || !Craft.IsFull())
    {
        State.SkipWithError(Craft.Pawn->LastStateRecordError.c_str());
    }
}
BENCHMARK(HelicopterRecordRestore)->Unit(benchmark::kMicrosecond);

void HelicopterReplaySampleCapture(benchmark::State& State)
{
    FBusyCraft& Craft = BusyCraft();
    FVertigyroReplayNameTable Names;
    FVertigyroReplaySample Sample;
    for (auto _ : State)
    {
        Craft.Pawn->CaptureReplaySample(Names, Sample);
        benchmark::DoNotOptimize(Sample);
    }
}
BENCHMARK(HelicopterReplaySampleCapture)->Unit(benchmark::kMicrosecond);

void HelicopterReplaySampleApply(benchmark::State& State)
{
    FBusyCraft& Craft = BusyCraft();
    FVertigyroReplayNameTable Names;
    FVertigyroReplaySample Sample;
    Craft.Pawn->CaptureReplaySample(Names, Sample);
    FVertigyroReplaySample Moved = Sample;
    Moved.Location[0] += 50.0f;
    int64 Frame = 0;
    for (auto _ : State)
    {
        // Alternating poses, so every apply moves the craft and its rope.
        Craft.Pawn->ApplyReplaySample(Names, (Frame++ & 1) != 0 ? Moved : Sample);
    }
    if (Craft.Pawn->RopeStep != 5 || !Craft.Pawn->bRopeDeployed)
    {
        State.SkipWithError("the applied sample lost the rope");
    }
}
BENCHMARK(HelicopterReplaySampleApply)->Unit(benchmark::kMicrosecond);
} // namespace
