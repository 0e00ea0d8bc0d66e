// The ambient vehicles: a frame of the actor with both aircraft flying and three wrecks lying (the
// fixture city), the same with three boats and the train running too (a lake and a rail loop), an
// aircraft sweep, a vehicle mesh once the library is loaded, and the rail and water lists. Targets
// (release): under 30 us an aircraft frame and 40 us a frame of every vehicle, no allocation in
// steady running, under 100 ns a sweep, under 0.5 ms a mesh and the lists.
#include "Support/CountingAllocator.h"

#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Traffic/AmbientCities.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// Both aircraft level over the player, the UFO a tile aside, each at the start of a leg.
void PlaceAircraft(AVertigyroAmbientVehiclesActor& Ambient, FAmbientVehiclesCity& Fixture)
{
    const FIntPoint View = Fixture.Missions->PlayerTile;
    for (int32 Slot = 0; Slot < 2; ++Slot)
    {
        FVertigyroAmbientAirVehicle& Air = Ambient.AirVehicles[Slot];
        Fixture.City.Traffic->TileToWorld(View.X + Slot, View.Y, Air.Location);
        Air.Location.Z += 2375.0;
        Air.TileX = View.X + Slot;
        Air.TileY = View.Y;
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
    PlaceAircraft(*Fixture.Ambient, Fixture);
    return true;
}

// Three burning wrecks of a running event under the aircraft.
void LayWrecks(FAmbientVehiclesCity& Fixture)
{
    AVertigyroAmbientVehiclesActor& Ambient = *Fixture.Ambient;
    Fixture.Missions->ActiveEvents.insert(5);
    for (int32 Wreck = 0; Wreck < 3; ++Wreck)
    {
        Ambient.CreateWreck(302, Ambient.AirVehicles[0].Location - FVector(0.0, 400.0 * Wreck, 2000.0),
                            FVector(1.0, 0.0, 0.0), 0.0f, 5, true, 0.0f);
    }
}

void RunFrames(benchmark::State& State, FAmbientVehiclesCity& Fixture)
{
    AVertigyroAmbientVehiclesActor& Ambient = *Fixture.Ambient;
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
        // Far flights are put back over the player now and then, outside the timing, with the frame
        // that starts their loops again.
        if (++Frames % 600 == 0)
        {
            State.PauseTiming();
            PlaceAircraft(Ambient, Fixture);
            Ambient.Tick(FrameSeconds);
            State.ResumeTiming();
        }
    }
    State.counters["allocations"] = static_cast<double>(Allocations);
    State.counters["flying"] = Ambient.AirVehicles[0].bActive + Ambient.AirVehicles[1].bActive;
    State.counters["boats"] = Ambient.Boats[0].bActive + Ambient.Boats[1].bActive + Ambient.Boats[2].bActive;
    State.counters["train"] = Ambient.Train.bTrainActive;
    State.counters["wrecks"] = static_cast<double>(Ambient.Wrecks.size());
}

void BM_AmbientFrame(benchmark::State& State)
{
    FAmbientVehiclesCity Fixture;
    if (!Prepare(State, Fixture))
    {
        return;
    }
    Fixture.Ambient->bEnableBoats = false;
    Fixture.Ambient->bEnableTrain = false;
    LayWrecks(Fixture);
    RunFrames(State, Fixture);
}

void BM_AmbientFrameAllVehicles(benchmark::State& State)
{
    const FCityFileWriter City = AmbientCities::MakeLakeAndRailCity();
    FAmbientVehiclesCity Fixture(&City);
    if (!Prepare(State, Fixture))
    {
        return;
    }
    AVertigyroAmbientVehiclesActor& Ambient = *Fixture.Ambient;
    Fixture.Missions->PlayerTile = FIntPoint(55, 55);
    PlaceAircraft(Ambient, Fixture);
    LayWrecks(Fixture);
    // The rescue boat serves its event for good; the others and the train spawn on the first frame.
    Ambient.BuildTileLists();
    FVertigyroAmbientBoat& Rescue = Ambient.Boats[0];
    if (!Ambient.PlaceBoatNear(Rescue, FIntPoint(45, 45), 1))
    {
        State.SkipWithError("no water for the rescue boat");
        return;
    }
    Rescue.MissionEventId = 5;
    Rescue.RescueSecondsLeft = 1e9f;
    RunFrames(State, Fixture);
}

void BM_BuildTileLists(benchmark::State& State)
{
    const FCityFileWriter City = AmbientCities::MakeLakeAndRailCity();
    FAmbientVehiclesCity Fixture(&City);
    if (!Fixture.Ambient)
    {
        State.SkipWithError("no ambient vehicles actor");
        return;
    }
    AVertigyroAmbientVehiclesActor& Ambient = *Fixture.Ambient;
    for (auto _ : State)
    {
        Ambient.bTileListsBuilt = false;
        Ambient.BuildTileLists();
        benchmark::DoNotOptimize(Ambient.RailTiles.data());
    }
    State.counters["rail"] = static_cast<double>(Ambient.RailTiles.size());
    State.counters["water"] = static_cast<double>(Ambient.WaterTiles.size());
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
BENCHMARK(BM_AmbientFrameAllVehicles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTileLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepAirVehicles)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CreateVehicleMesh)->Unit(benchmark::kMicrosecond);
