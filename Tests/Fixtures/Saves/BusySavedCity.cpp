/*
 * Brings a whole city to a busy state inside one constructor: install files, session, traffic
 * limits, helicopters, start of play, fires, and then frames played until the town is full. The
 * order matters, since each stage uses what the one before it set up. A stage that fails writes
 * Error and, except for the last check, returns at once, so the members of later stages may still
 * be null or unplaced. Callers therefore read Error before they use anything else.
 */
#include "Fixtures/Saves/BusySavedCity.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/DaySequence/DaySequenceActor.h"
#include "World/GameFramework/PlayerController.h"

#include "Fixtures/Saves/SavedCityHelicopters.h"
#include "Fixtures/Traffic/TrafficSmokeRun.h"

namespace
{
constexpr int32 CareerCity = 1;
constexpr int32 BuildingFireFlags = 0x1;
const FVector PilotBesidePadCm(-300.0, 40.0, 100.0);
} // namespace

FBusySavedCity::FBusySavedCity(const FBusySavedCityOptions& Options)
    : City(nullptr, nullptr, nullptr, MakeSavedCityOptions())
{
    // On this return Saves, Session and Helicopter are still null.
    if (City.CityPath.empty() || !WriteSavedCityHelicopterTuning(City.Root))
    {
        Error = "the install could not be written";
        return;
    }
    UWorld& World = *City.World.World;
    Saves = City.World.GameInstance->GetSubsystem<UVertigyroSaveSubsystem>();
    Session = UVertigyroSessionSubsystem::Get(City.World.GameInstance);
    Session->StartCareer(CareerCity);

    AVertigyroTrafficSystemActor& Traffic = *City.Traffic;
    // The seed and the caps are set before City.BeginPlay, so that the traffic starts with them.
    // MaxPedestrianAgents goes into three fields, or the ambient rule could keep its own lower
    // cap.
    Traffic.RandomSeed = Options.Seed;
    Traffic.MaxVehicleAgents = Options.MaxVehicleAgents;
    Traffic.MaxPedestrianAgents = Options.MaxPedestrianAgents;
    Traffic.OriginalAmbientRandomCap = Options.MaxPedestrianAgents;
    Traffic.OriginalAmbientPeriodCap = Options.MaxPedestrianAgents;
    Traffic.bSimulateWholeMap = true;
    World.SpawnActor<ADaySequenceActor>();
    // The helicopters stand before play, so the pilot finds his instead of bringing one.
    Helicopter = World.SpawnActor<AVertigyroHelicopterPawn>();
    for (std::size_t Index = 0; Index < Options.ParkedTypes.size(); ++Index)
    {
        Parked.push_back(World.SpawnActor<AVertigyroHelicopterPawn>());
    }
    City.BeginPlay();
    if (Traffic.RoadNodes.empty())
    {
        Error = "the traffic built no roads: " + Traffic.LastLoadError;
        return;
    }

    FVector Pad;
    if (!Traffic.GetHelipadLocation(0, Pad) || !Helicopter->SwitchHelicopterModel(PlayerHelicopterType))
    {
        Error = "the player's helicopter could not stand on its pad: " + Helicopter->LastModelSwitchStatus;
        return;
    }
    Helicopter->TeleportTo(Pad, 0.0f);
    for (std::size_t Index = 0; Index < Parked.size(); ++Index)
    {
        // Pad 0 is the player's, so parked helicopter Index takes pad Index + 1: with the default
        // types, type 0 stands on pad 1 and type 4 on pad 2. The traffic needs a pad for each
        // parked type plus one.
        if (!Traffic.GetHelipadLocation(static_cast<int32>(Index) + 1, Pad) ||
            !Parked[Index]->SwitchHelicopterModel(Options.ParkedTypes[Index]))
        {
            Error = "a parked helicopter could not stand on its pad: " + Parked[Index]->LastModelSwitchStatus;
            return;
        }
        Parked[Index]->TeleportTo(Pad, 0.0f);
    }
    if (Options.bPilotInHelicopter)
    {
        City.Player->Possess(Helicopter);
    }
    else
    {
        City.Pilot->SetOwner(Helicopter);
    }

    AVertigyroMissionSystemActor& Missions = *City.Missions;
    Missions.StartCityJobs(CareerCity, false);
    // Tries every fifth tile both ways, 26 by 26 tiles at most. Both loops test the count, so the
    // search ends in the middle of a row once enough fires are running.
    for (int32 Y = 0; Y < 128 && Missions.Director.RunningEventCount < Options.BuildingFires; Y += 5)
    {
        for (int32 X = 0; X < 128 && Missions.Director.RunningEventCount < Options.BuildingFires; X += 5)
        {
            if (FVertigyroMissionDirector::IsBurnableBuildingCode(Traffic.GetTileBuildingCode(X, Y)))
            {
                Missions.CreateEvent(X, Y, BuildingFireFlags);
            }
        }
    }
    // The day sequence is found on the first frame.
    Tick(1);
    // People come out where the player looks: the helicopter flies the town's loop while it fills,
    // and is left over the town with the crowd round it unless the pilot is to stand beside it.
    for (int32 Frame = 0; Frame < Options.MaxFillFrames && (CountVehicles() < Options.MaxVehicleAgents ||
                                                            CountPedestrians() < Options.MaxPedestrianAgents);
         ++Frame)
    {
        // The place on the loop depends on the frame number alone: 400 frames of 0.05 s cover the
        // first 20 seconds of it. The helicopter is moved before the tick, so that the frame is
        // played with it at the new place. Running out of frames below the caps is no error.
        double Yaw = 0.0;
        const FVector Location = LocationOnTownLoop(Traffic, Frame * FrameSeconds, &Yaw);
        Helicopter->SetActorLocationAndRotation(Location, FRotator(0.0, Yaw, 0.0));
        Tick(1);
    }
    if (!Options.bPilotInHelicopter)
    {
        // Pad is fetched again because the loop over the parked helicopters has overwritten it.
        Traffic.GetHelipadLocation(0, Pad);
        Helicopter->TeleportTo(Pad, 0.0f);
        City.Pilot->TeleportTo(Pad + PilotBesidePadCm, FRotator(0.0, 30.0, 0.0), false, true);
    }
    // Events still pending count here too, unlike in the search above. This comes after the fill,
    // so a fire that has ended by then is missed and reported.
    if (Missions.Director.RunningEventCount + Missions.Director.PendingEventCount < Options.BuildingFires)
    {
        Error = "the buildings could not be set alight";
    }
}

int32 FBusySavedCity::CountVehicles() const
{
    return static_cast<int32>(City.Traffic->VehicleAgents.size() + City.Traffic->TunnelTransits.size());
}

int32 FBusySavedCity::CountPedestrians() const
{
    return static_cast<int32>(City.Traffic->PedestrianAgents.size());
}

int32 FBusySavedCity::CountHelicopters() const
{
    int32 Count = 0;
    for (TActorIterator<AVertigyroHelicopterPawn> It(City.World.World); It; ++It)
    {
        // A helicopter being destroyed can still turn up in the iteration; it counts as gone.
        Count += It->IsActorBeingDestroyed() ? 0 : 1;
    }
    return Count;
}
