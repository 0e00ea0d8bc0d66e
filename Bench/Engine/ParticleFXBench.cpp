// One particle pool with all 567 slots live over the built fixture city: 300 dots, 70 water
// particles that trace a step every frame, debris, smoke and flash shapes, sparks and 100 puffs.
// Each frame starts from the same pool and runs UpdateEffects and RebuildCardMesh, reported apart
// in microseconds with the quads drawn and the allocations per frame after the first. Targets:
// the update under 150 us and the mesh under 1 ms.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Time/PlatformTime.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <benchmark/benchmark.h>

#include "Support/CountingAllocator.h"

#include <cmath>

namespace
{
using FWriter = FQuorlMeshFileWriter;

// The seven effect shapes, each a few dots, bursts, lines and a fan.
void WriteEffectShapes(const FTemporaryFolder& Folder)
{
    std::vector<FWriter> Writers(3);
    const int32 Unit = 20 * FWriter::RawOne;
    for (const int32 GeoId : {124, 174, 327, 328, 329, 330, 331})
    {
        // All seven shapes go into the first writer; the other two files are still written, but
        // without objects.
        FWriter::FObject& Shape = Writers[0].AddObject("SHAPE" + std::to_string(GeoId), GeoId);
        Shape.Vertices = {FIntVector(0, 0, 0), FIntVector(Unit, 0, 0), FIntVector(0, Unit, 0), FIntVector(0, 0, Unit),
                          FIntVector(Unit, Unit, 0)};
        // The number of vertex indices makes the kind of face: one for a point, two for a line and
        // four for the fan.
        Shape.AddFace({1}, 120, 23);
        Shape.AddFace({2}, 3, 26);
        Shape.AddFace({0, 3}, 40, 1);
        Shape.AddFace({0, 1, 4, 2}, 50, 1);
    }
    const char* Names[] = {"VYR3D1.QRL", "VYR3D2.QRL", "VYR3D3.QRL"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Folder.WriteBytes(std::string("Effects/geo/") + Names[Index], Writers[Index].Build());
    }
}

struct FBusyPool
{
    // Member order matters: the constructor body needs Folder and World ready, and destruction
    // runs in reverse, so the world goes before the folder that holds its files.
    FTemporaryFolder Folder;
    FTestWorld World;
    AUrbanexCityActor* City = nullptr;
    UVertigyroParticleFXComponent* Pool = nullptr;
    std::array<FVertigyroEffectSlot, VertigyroEffectSlotCount> Start;
    FVector ViewLocation;

    FBusyPool()
    {
        City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Folder.File("Original")), Folder.File("Original"));

        AActor* const Owner = World->SpawnActor<AActor>();
        Pool = NewObject<UVertigyroParticleFXComponent>(Owner, "Effects");
        Owner->SetRootComponent(Pool);
        Pool->RegisterComponent();
        // The shape files must exist before InitializeFromOriginalGame is pointed at their folder.
        WriteEffectShapes(Folder);
        std::string Error;
        Pool->InitializeFromOriginalGame(Folder.File("Effects"), Error);

        // Over the town, 30 m up, seen from 40 m south-west of it.
        const FVector Town(-2000.0, 0.0, 3000.0);
        ViewLocation = Town + FVector(-4000.0, -1000.0, 500.0);
        for (int32 Index = 0; Index < 70; ++Index)
        {
            // Lays the particles out in seven rows of ten. Index 37, for example, is column 7 of
            // row 3, which gives an offset of (280, 180). Types 5 and 6 alternate, 35 of each.
            const FVector At = Town + FVector(40.0 * (Index % 10), 60.0 * (Index / 10), 0.0);
            Pool->SpawnTypedEffect(Index % 2 == 0 ? 5 : 6, At, FVector(600.0, 100.0, -50.0), 0.0f, -1, -1);
        }
        for (int32 Index = 0; Index < 300; ++Index)
        {
            // Steps of 0.1 radian turn the direction nearly five times over the 300 dots, while
            // each dot starts one unit higher than the one before. The dots therefore spread out
            // in all horizontal directions.
            const double Angle = Index * 0.1;
            Pool->SpawnDirectionalEffect(Town + FVector(0.0, 0.0, Index),
                                         FVector(std::cos(Angle), std::sin(Angle), 1.0) * 300.0, 0.0f,
                                         FLinearColor(1.0f, 0.8f, 0.2f), 3.0f, -200.0f);
        }
        for (int32 Index = 0; Index < 10; ++Index)
        {
            const FVector At = Town + FVector(100.0 * Index, -300.0, 0.0);
            Pool->SpawnTypedEffect(1, At, FVector(0.0, 0.0, 50.0), 0.0f, -1, -1);
            Pool->SpawnTypedEffect(3, At, FVector(200.0, 0.0, 300.0), 0.0f, -1, -1);
            Pool->SpawnTypedEffect(4, At, FVector(300.0, 100.0, 500.0), 0.0f, -1, -1);
            Pool->SpawnTypedEffect(10, At, FVector(-300.0, 100.0, 500.0), 0.0f, -1, -1);
            Pool->SpawnTypedEffect(4, At, FVector(0.0, 300.0, 500.0), 0.0f, -1, -1);
        }
        Pool->SpawnTypedEffect(11, Town, FVector(0.0), 0.0f, -1, -1);
        Pool->SpawnTypedEffect(11, Town, FVector(0.0), 0.0f, -1, -1);
        Pool->SpawnTypedEffect(12, Town, FVector(0.0), 0.0f, -1, -1);
        for (int32 Index = 0; Index < 24; ++Index)
        {
            Pool->SpawnTypedEffect(13, Town, FVector(100.0 * Index, 0.0, 200.0), 0.0f, -1, -1);
        }
        for (int32 Index = 0; Index < 20; ++Index)
        {
            Pool->SpawnCategory7Effect(Town + FVector(0.0, 50.0 * Index, 0.0), Index % 9, -1, -1, false);
        }
        // Asks the pool for its count instead of counting calls, so category 8 effects that are
        // already live are included. At one slot per call the sum is 300 + 70 + 50 + 3 + 24 + 20 +
        // 100 = 567. Anyone raising an earlier number must keep room for these 100, or the loop
        // may never reach its limit.
        for (int32 Kind = 0; Pool->CountLiveEffects(8) < 100; ++Kind)
        {
            Pool->SpawnCategory8Effect(Town + FVector(Kind * 10.0, 0.0, 0.0), static_cast<uint8>(Kind % 12), -1, -1);
        }
        for (FVertigyroEffectSlot& Slot : Pool->Slots)
        {
            // Water steps every frame; flashes stay past their first frame.
            Slot.WaterStepFixed = 3000;
            Slot.FlashFrame = Slot.Category == 7 ? 2 : Slot.FlashFrame;
        }
        // The snapshot is taken after the overrides above, so every restored frame starts with
        // them as well.
        Start = Pool->Slots;
    }
};

// The city and the pool are built on the first call, which the benchmark makes before its loop,
// and are kept until the process ends.
FBusyPool& BusyPool()
{
    static FBusyPool Pool;
    return Pool;
}

void ParticlePoolFrame(benchmark::State& State)
{
    FBusyPool& Busy = BusyPool();
    UVertigyroParticleFXComponent& Pool = *Busy.Pool;
    // Counted from the snapshot and not from the running pool, so the counter shows how full each
    // frame starts.
    int32 Live = 0;
    for (const FVertigyroEffectSlot& Slot : Busy.Start)
    {
        Live += Slot.bLive;
    }
    double UpdateSeconds = 0.0;
    double MeshSeconds = 0.0;
    int64 Frames = 0;
    int64 AllocationsBefore = 0;
    for (auto _ : State)
    {
        // Restoring the slots keeps effects from running out over the 500 frames. The copy is made
        // before Begin is read, so it counts in the library's time per iteration but not in
        // Update_us or Mesh_us.
        Pool.Slots = Busy.Start;
        const double Begin = FPlatformTime::Seconds();
        Pool.UpdateEffects(1.0f / 60.0f);
        const double Updated = FPlatformTime::Seconds();
        Pool.RebuildCardMesh(Busy.ViewLocation);
        const double Built = FPlatformTime::Seconds();
        // The first frame is left out because buffers may still grow in it. Its end is where the
        // allocation count starts, and the continue skips its times.
        if (Frames++ == 0)
        {
            AllocationsBefore = GAllocationCount.load();
            continue;
        }
        UpdateSeconds += Updated - Begin;
        MeshSeconds += Built - Updated;
    }
    const int64 Allocations = GAllocationCount.load() - AllocationsBefore;
    // With 500 iterations this is 499, the frames that were added up. The lower bound of 1 avoids
    // a division by zero when only one frame runs.
    const double Measured = static_cast<double>(std::max<int64>(Frames - 1, 1));
    int64 Quads = 0;
    for (int32 Section = 0; Section < 2; ++Section)
    {
        const FProcMeshSection* const Mesh = Pool.MeshComponent->GetProcMeshSection(Section);
        // Four vertices make a quad, so a section with 8 vertices adds 2; a section that does not
        // exist adds none. The sections hold the last frame's mesh, so this is the count of one
        // frame and not a sum.
        Quads += Mesh ? static_cast<int64>(Mesh->ProcVertexBuffer.size() / 4) : 0;
    }
    State.counters["LiveSlots"] = Live;
    State.counters["Update_us"] = UpdateSeconds * 1e6 / Measured;
    State.counters["Mesh_us"] = MeshSeconds * 1e6 / Measured;
    State.counters["Quads"] = static_cast<double>(Quads);
    State.counters["AllocationsPerFrame"] = static_cast<double>(Allocations) / Measured;
}
BENCHMARK(ParticlePoolFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);
} // namespace
