// The weapon pool full over the built fixture city: 10 missiles and 70 rounds flying level 30 m over
// the town, seen by the first player's camera, at 1/60 s frames. Each frame starts from the same
// pool one step due, so every measured frame steps all 80 slots (a line trace each) and rebuilds the
// tracers. Reported apart in microseconds: the stepping frame, a tracer rebuild alone and a record
// round trip (capture and restore), with the allocations per frame once the first second has
// passed. Targets: under 300, 40 and 30 us, no allocations.
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Time/PlatformTime.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"

#include <benchmark/benchmark.h>

#include "Support/CountingAllocator.h"

namespace
{
using namespace VertigyroVuvedePool;

constexpr float FrameSeconds = 1.0f / 60.0f;
// One frame short of a step, so the next frame takes exactly one.
constexpr int32 StepDue = StepFixed - 1092;

struct FFullPool
{
    FTemporaryFolder Folder;
    FTestWorld World;
    UVertigyroVuvedePoolComponent* Pool = nullptr;
    std::array<FVertigyroVuvedeProjectile, SlotCount> Start;
    FVector CameraLocation;
    FRotator CameraRotation;

    FFullPool()
    {
        SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Folder.File("Original")), Folder.File("Original"));
        FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Folder, "Original");
        World->SpawnActor<APlayerController>();

        AActor* const Craft = World->SpawnActor<AActor>();
        Pool = NewObject<UVertigyroVuvedePoolComponent>(Craft, "VuvedePool");
        Craft->SetRootComponent(Pool);
        Pool->RegisterComponent();
        Pool->OriginalGameRoot = Folder.File("Original");
        // Over the town, flying east away from the camera.
        const FVector Town(-2000.0, 0.0, 3000.0);
        for (int32 Shot = 0; Shot < MissileSlotCount; ++Shot)
        {
            Pool->LaunchMissile(Town + FVector(0.0, 100.0 * Shot, 0.0), FVector(1.0, 0.0, 0.0), 20 * 65536);
        }
        for (int32 Shot = 0; Shot < RoundSlotCount; ++Shot)
        {
            Pool->FireMachineGun(Town + FVector(10.0 * Shot, -200.0, 50.0), FVector(1.0, 0.01 * (Shot % 7), 0.0),
                                 20 * 65536);
        }
        Start = Pool->Projectiles;
        CameraLocation = Town - FVector(2000.0, 0.0, -300.0);
        CameraRotation = FRotator(-5.0, 0.0, 0.0);
    }

    void Rewind()
    {
        Pool->Projectiles = Start;
        Pool->StepAccumulator = StepDue;
    }
};

FFullPool& FullPool()
{
    static FFullPool Pool;
    return Pool;
}

void VuvedePoolFrame(benchmark::State& State)
{
    FFullPool& Full = FullPool();
    UVertigyroVuvedePoolComponent& Pool = *Full.Pool;
    // The first second: every missile mesh made, every buffer at its size.
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        Full.Rewind();
        Pool.AdvanceFrame(FrameSeconds);
    }
    std::vector<uint8> Record;
    double StepSeconds = 0.0;
    double TracerSeconds = 0.0;
    double RecordSeconds = 0.0;
    int64 Frames = 0;
    int64 StepAllocations = 0;
    int64 TracerAllocations = 0;
    int64 RecordAllocations = 0;
    std::size_t TracerQuads = 0;
    bool bRestored = true;
    for (auto _ : State)
    {
        Full.Rewind();
        const int64 Before = GAllocationCount.load();
        const double Begin = FPlatformTime::Seconds();
        Pool.AdvanceFrame(FrameSeconds);
        const double Stepped = FPlatformTime::Seconds();
        const int64 AfterStep = GAllocationCount.load();
        Pool.RebuildTracers(Full.CameraLocation, Full.CameraRotation);
        const double Drawn = FPlatformTime::Seconds();
        const int64 Drawing = GAllocationCount.load();
        const FProcMeshSection* const Tracers = Pool.BulletMesh->GetProcMeshSection(0);
        TracerQuads = Tracers ? Tracers->ProcVertexBuffer.size() / 4 : 0;
        Pool.CaptureState(Record);
        bRestored = Pool.RestoreState(Record) && bRestored;
        const double RoundTrip = FPlatformTime::Seconds();
        StepAllocations += AfterStep - Before;
        TracerAllocations += Drawing - AfterStep;
        RecordAllocations += GAllocationCount.load() - Drawing;
        StepSeconds += Stepped - Begin;
        TracerSeconds += Drawn - Stepped;
        RecordSeconds += RoundTrip - Drawn;
        ++Frames;
    }
    if (!bRestored || Pool.CountActive(RoundKind) != RoundSlotCount || Pool.CountActive(MissileKind) != 10)
    {
        State.SkipWithError("the pool lost shots or refused its own record");
        return;
    }
    const double Measured = static_cast<double>(std::max<int64>(Frames, 1));
    State.counters["SteppingFrame_us"] = StepSeconds * 1e6 / Measured;
    State.counters["TracerRebuild_us"] = TracerSeconds * 1e6 / Measured;
    State.counters["RecordRoundTrip_us"] = RecordSeconds * 1e6 / Measured;
    State.counters["TracerQuads"] = static_cast<double>(TracerQuads);
    State.counters["AllocationsPerSteppingFrame"] = static_cast<double>(StepAllocations) / Measured;
    State.counters["AllocationsPerTracerRebuild"] = static_cast<double>(TracerAllocations) / Measured;
    State.counters["AllocationsPerRoundTrip"] = static_cast<double>(RecordAllocations) / Measured;
}
BENCHMARK(VuvedePoolFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);
} // namespace
