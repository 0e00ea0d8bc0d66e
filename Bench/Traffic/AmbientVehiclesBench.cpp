// The ambient vehicles on the fixture city: a frame of the actor with both aircraft flying and three
// wrecks lying, an aircraft sweep, and a vehicle mesh once the library is loaded. Targets
// (release): under 30 us a frame and no allocation in steady flight, under 100 ns a sweep, under
// 0.5 ms a mesh.
#include "Support/CountingAllocator.h"

#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// Both aircraft level over the player, the UFO a tile aside, each at the start of a leg.
void PlaceAircraft(AVertigyroAmbientVehiclesActor& Ambient, const AVertigyroTrafficSystemActor& Traffic)
{
    for (int32 Slot = 0; Slot < 2; ++Slot)
    {
        FVertigyroAmbientAirVehicle& Air = Ambient.AirVehicles[Slot];
        Traffic.TileToWorld(64 + Slot, 64, Air.Location);
        Air.Location.Z += 2375.0;
        Air.TileX = 64 + Slot;
        Air.TileY = 64;
        Air.bActive = 1;
        Air.bFalling = 0;
        Air.Heading = FVector(1.0, 0.0, 0.0);
        Ambient.StartAirLeg(Slot);
        Ambient.SetVehicleMeshTransform(Air.Mesh, Air.Location, Air.Heading, 0.0f, 0.0f);
    }
}

bool Prepare(benchmark::State& State, FAmbientVehiclesCity& Fixture)
{
    if (!Fixture.Ambient)
    {
        State.SkipWithError("no ambient vehicles actor");
        return false;
    }
    Fixture.Ambient->SetActorTickEnabled(false);
    Fixture.Ambient->EnsureVehicles();
    if (!Fixture.Ambient->AirVehicles[0].Mesh || !Fixture.Ambient->AirVehicles[1].Mesh)
    {
        State.SkipWithError("the aircraft have no meshes");
        return false;
    }
    PlaceAircraft(*Fixture.Ambient, *Fixture.City.Traffic);
    return true;
}

void BM_AmbientFrame(benchmark::State& State)
{
    FAmbientVehiclesCity Fixture;
    if (!Prepare(State, Fixture))
    {
        return;
    }
    AVertigyroAmbientVehiclesActor& Ambient = *Fixture.Ambient;
    for (int32 Wreck = 0; Wreck < 3; ++Wreck)
    {
        Ambient.CreateWreck(302, Ambient.AirVehicles[0].Location - FVector(0.0, 400.0 * Wreck, 2000.0),
                            FVector(1.0, 0.0, 0.0), 0.0f, -1, true, 0.0f);
    }
    // A few frames first, so the loops have started and the storage is in place.
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Ambient.Tick(FrameSeconds);
    }
    int64 Allocations = 0;
    int64 Frames = 0;
    for (auto _ : State)
    {
        const int64 Before = GAllocationCount.load();
        Ambient.Tick(FrameSeconds);
        Allocations += GAllocationCount.load() - Before;
        // Far flights are put back over the player now and then, outside the timing.
        if (++Frames % 600 == 0)
        {
            State.PauseTiming();
            PlaceAircraft(Ambient, *Fixture.City.Traffic);
            State.ResumeTiming();
        }
    }
    State.counters["allocations"] = static_cast<double>(Allocations);
    State.counters["flying"] = Ambient.AirVehicles[0].bActive + Ambient.AirVehicles[1].bActive;
}

void BM_SweepAirVehicles(benchmark::State& State)
{
    FAmbientVehiclesCity Fixture;
    if (!Prepare(State, Fixture))
    {
        return;
    }
    AVertigyroAmbientVehiclesActor& Ambient = *Fixture.Ambient;
    const FVector Centre = Ambient.AirVehicles[0].Location;
    const FVector Start = Centre - FVector(3000.0, 0.0, 0.0);
    const FVector End = Centre + FVector(3000.0, 0.0, 0.0);
    FVector Hit;
    int32 Hits = 0;
    for (auto _ : State)
    {
        Hits += Ambient.SweepAirVehicles(Start, End, Hit) >= 0;
        benchmark::DoNotOptimize(Hit);
    }
    State.counters["hits"] = static_cast<double>(Hits);
}

void BM_CreateVehicleMesh(benchmark::State& State)
{
    FAmbientVehiclesCity Fixture;
    if (!Prepare(State, Fixture))
    {
        return;
    }
    AVertigyroAmbientVehiclesActor& Ambient = *Fixture.Ambient;
    for (auto _ : State)
    {
        UProceduralMeshComponent* const Mesh = Ambient.CreateVehicleMesh(302, "Wreck");
        State.PauseTiming();
        if (!Mesh)
        {
            State.SkipWithError("no mesh");
            break;
        }
        std::erase(Ambient.OwnedMeshes, Mesh);
        Mesh->DestroyComponent();
        State.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_AmbientFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepAirVehicles)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CreateVehicleMesh)->Unit(benchmark::kMicrosecond);
