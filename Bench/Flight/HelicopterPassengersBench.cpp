// The helicopter's passenger and check-up work per frame: a pilot's landed frame on a hangar pad
// that asks for the check-up (quote, ground sample, pad code; the menu cannot open without a
// viewport, so every frame asks again), a person boarding, being bound after a load and leaving a
// 14-seat craft, and the distance to the airframe of 280 pedestrians. Reported in ns per call, the
// landed frame with its allocations. Targets: under 2 us, 1 us and 100 ns; no allocation in the
// landed frame.
#include "Support/CountingAllocator.h"
#include "Support/PerItemTiming.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Traffic/HelipadTraffic.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Runs three pawn workloads on one scene that is built at first use and then shared, so its
// construction stays out of the timings. The scene places a possessed helicopter on a hangar pad,
// with one person to board and a grid of points around it. Each benchmark sets the pawn state it
// depends on and then repeats its call in passes, from which time and allocations per call are
// worked out. Changes to the pawn stay in place for the benchmarks that run later.
constexpr FIntPoint HangarSite{60, 60};
constexpr int32 FourteenSeatType = 3;
constexpr int32 PedestrianCount = 280;
constexpr int32 PedestrianSide = 20;
constexpr double PedestrianSpacingCm = 90.0;
constexpr int32 FramesPerPass = 1000;
constexpr int32 CyclesPerPass = 1000;

// World comes first, so it exists before the constructor body spawns into it and is destroyed
// after the other members. Pawn and Person are plain pointers to actors of that world and aren't
// deleted here.
struct FPassengerScene
{
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = nullptr;
    AVertigyroGroundAgent* Person = nullptr;
    std::vector<FVector> Pedestrians;

    FPassengerScene()
    {
        HelicopterFlightWorld::BuildFlightWorld(World);
        SpawnHelipadTraffic(World.World, HangarSite);
        World->SpawnActor<AVertigyroMissionSystemActor>()->Director.Money = 5000;
        Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, HelicopterFlightWorld::TileCentre(HangarSite));
        World->SpawnActor<APlayerController>()->Possess(Pawn);
        Pawn->ActiveHelicopterTypeIndex = FourteenSeatType;
        // Applied after the type is chosen; the passenger benchmark later reads its seat count
        // from the flight state.
        Pawn->ApplyTuningToFlightState();
        Person = World->SpawnActor<AVertigyroGroundAgent>();
        for (int32 Index = 0; Index < PedestrianCount; ++Index)
        {
            // Twenty points to a row, 90 cm apart and 80 cm below the pawn's origin, in 14 rows.
            // Index 45 is column 5, row 2, so its offset is (-450, -720); index 210 lies straight
            // below the origin. The points are fixed here and don't follow the pawn if it moves.
            Pedestrians.push_back(Pawn->GetActorLocation() +
                                  FVector((Index % PedestrianSide - PedestrianSide / 2) * PedestrianSpacingCm,
                                          (Index / PedestrianSide - PedestrianSide / 2) * PedestrianSpacingCm, -80.0));
        }
    }
};

// The static is built on the first call and lives until the program ends, so every caller gets the
// same pawn.
FPassengerScene& Scene()
{
    static FPassengerScene Built;
    return Built;
}

void BM_HelicopterLandedCheckupFrame(benchmark::State& State)
{
    AVertigyroHelicopterPawn& Pawn = *Scene().Pawn;
    Pawn.bIsLanded = true;
    Pawn.bCheckupArmed = true;
    Pawn.bCheckupOpenedThisLanding = false;
    // Off the pad the frames would not do the check-up work this benchmark is meant to time, so it
    // stops with an error instead of reporting a figure.
    if (!Pawn.GetCheckupQuote().bOnHangarPad)
    {
        State.SkipWithError("the craft is not on a hangar pad");
        return;
    }
    // One untimed call first, so that anything set up on first use isn't counted in the passes.
    Pawn.UpdateAutomaticCheckup();
    const FTimedPasses Passes = TimePasses(
        State,
        [&Pawn]
        {
            for (int32 Frame = 0; Frame < FramesPerPass; ++Frame)
            {
                Pawn.UpdateAutomaticCheckup();
            }
        },
        FNoPreparation{}, &GAllocationCount);
    State.counters["ns"] = Passes.PerItem(State, FramesPerPass, NanosecondsPerSecond);
    State.counters["allocations/frame"] =
        static_cast<double>(Passes.Allocations) / (static_cast<double>(State.iterations()) * FramesPerPass);
    // Reads 1 if the check-up is still armed after the last frame; 0 means that some frame
    // disarmed it and the later ones had less to do.
    State.counters["still armed"] = Pawn.bCheckupArmed ? 1.0 : 0.0;
}
BENCHMARK(BM_HelicopterLandedCheckupFrame)->Unit(benchmark::kMicrosecond);

void BM_HelicopterPassengerAddRemoveBind(benchmark::State& State)
{
    AVertigyroHelicopterPawn& Pawn = *Scene().Pawn;
    AActor* const Person = Scene().Person;
    const FName Saved("SavedPerson");
    const int32 Seats = Pawn.FlightState.Params.Seats;
    // All seats but one are taken, 13 of 14, so each cycle has exactly one free seat to fill and
    // the new person ends up last.
    Pawn.MissionPassengerSlots.assign(Seats - 1, FVertigyroMissionPassengerSlot());
    // Filling to the full seat count and then shrinking by one keeps the capacity, so adding the
    // last name in a cycle needs no new memory.
    Pawn.PendingPassengerNames.assign(Seats, NAME_None);
    Pawn.PendingPassengerNames.resize(Seats - 1);
    // The lists were written directly, so the pawn has to be told that they changed.
    Pawn.OnPassengerListChanged();
    const auto Cycle = [&Pawn, Person, &Saved]
    {
        Pawn.AddMissionPassengersInternal(1, 7, EVertigyroMissionPassengerKind::Rescue, Person);
        // Recreates the state after a load: the slot is there, but its actor is unknown and only
        // the saved name is pending. Binding then has a name to match and an actor to put back.
        Pawn.MissionPassengerSlots.back().Person = nullptr;
        Pawn.PendingPassengerNames.push_back(Saved);
        Pawn.BindPassengerActor(Person, Saved);
        benchmark::DoNotOptimize(
            Pawn.RemoveMissionPassengersInternal(1, 7, EVertigyroMissionPassengerKind::Rescue, Person));
    };
    const FTimedPasses Passes = TimePasses(
        State,
        [&Cycle]
        {
            for (int32 Call = 0; Call < CyclesPerPass; ++Call)
            {
                Cycle();
            }
        },
        FNoPreparation{}, &GAllocationCount);
    State.counters["ns"] = Passes.PerItem(State, CyclesPerPass, NanosecondsPerSecond);
    // Allocations are spread over all passes: 2 passes with 4000 allocations would read as 2 per
    // cycle.
    State.counters["allocations/cycle"] =
        static_cast<double>(Passes.Allocations) / (static_cast<double>(State.iterations()) * CyclesPerPass);
    State.counters["seats"] = Seats;
}
BENCHMARK(BM_HelicopterPassengerAddRemoveBind)->Unit(benchmark::kMicrosecond);

void BM_HelicopterDistanceToAirframe(benchmark::State& State)
{
    const AVertigyroHelicopterPawn& Pawn = *Scene().Pawn;
    // The query only reads the pawn, so the points can be measured in any order and repeatedly
    // with the same results.
    TimePerItem(State, Scene().Pedestrians, "ns", 1.0, GAllocationCount,
                [&Pawn](const FVector& Point)
                { benchmark::DoNotOptimize(Pawn.GetDistanceToAirframeCm(Point, false)); });
}
BENCHMARK(BM_HelicopterDistanceToAirframe)->Unit(benchmark::kMicrosecond);
} // namespace
