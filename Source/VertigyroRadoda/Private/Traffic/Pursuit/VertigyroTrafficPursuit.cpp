// The speeder the police pull over, and the robber cars of the missions' robberies: how each one
// drives, stops and gets away under the helicopter's spotlight.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Dispatch/DispatchTileRules.h"
#include "Traffic/Dispatch/VertigyroDispatchTileAdapter.h"
#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "Traffic/Dispatch/VertigyroUnitRules.h"
#include "Traffic/Pursuit/PursuitSpeedRules.h"
#include "Traffic/Routes/TrafficPlanarMath.h"

#include <algorithm>

namespace
{
constexpr int32 MaxRobberCars = 5;
constexpr int32 RobberRoadReach = 5;
constexpr double RobberSpawnLiftCm = 100.0;
constexpr const char* RobberCarMeshName = "CARROBBR";
// Speed scale lost per second: from 1.0 a stop takes about two thirds of a second.
constexpr float StopDecelerationPerSecond = 1.5f;
constexpr float CopsNoticeIntervalSeconds = 10.0f;
constexpr int32 WaitingForCopsNotice = 33;
constexpr float FleeSeconds = 20.0f;
// How long the car waits for the robber on foot before he is given up as caught.
constexpr float RobberWaitSeconds = 120.0f;
constexpr int32 OwnStopCode = -1;
constexpr int32 DoorOpenSlot = 111;
constexpr int32 DoorCloseSlot = 112;
constexpr float HidePeriodWithoutMissions = 100.0f;

// The usual cycle runs from Hiding to LookingForStop. The spotlight turns either phase into
// Fleeing, which goes back to Hiding once the car has been unspotted long enough. A finished stop
// leads to RobberOut, and from there the getaway returns to Hiding. A car in Finished is removed
// on a later step.
enum ERobberPhase : uint8
{
    Hiding = 0,
    LookingForStop = 1,
    Fleeing = 2,
    RobberOut = 3,
    Finished = 4,
    PulledOver = 5,
};

// The door steps of the stop (0..2) and of the getaway (3, 4).
enum EDoorStep : uint8
{
    StopOpen = 0,
    StopRobberOut = 1,
    StopClose = 2,
    GetawayOpen = 3,
    GetawayClose = 4,
};

bool IsSlotBusy(const UVertigyroAudioSubsystem* Audio, int32 Slot)
{
    // Without audio no slot is ever busy, so the door steps still move on.
    return Audio && Audio->IsSlotPlaying(Slot);
}

void PlayAtCar(UVertigyroAudioSubsystem* Audio, int32 Slot, const AVertigyroGroundAgent& Car)
{
    if (Audio)
    {
        Audio->PlaySlotAtLocation(Slot, Car.GetActorLocation(), 0);
    }
}

// True once the vehicle has rolled to a stop; until then it slows by its pull-over rate.
bool RollToStop(AVertigyroGroundAgent& Vehicle, float DeltaSeconds)
{
    // At 1.0 with a step of 0.1 s the scale falls to 0.85. Once at 0 it stays there and the call
    // returns true each tick, which lets the callers go on with what happens at the stop.
    Vehicle.StopSpeedScale = std::max(Vehicle.StopSpeedScale - StopDecelerationPerSecond * DeltaSeconds, 0.0f);
    Vehicle.SetSpeedScale(Vehicle.StopSpeedScale);
    if (Vehicle.StopSpeedScale > 0.0f)
    {
        return false;
    }
    Vehicle.bStopped = true;
    return true;
}

void DropRobberCar(std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>& Cars, AVertigyroGroundAgent& Car)
{
    // Taken off the list before it is destroyed. UpdateRobberCars may be stepping through that
    // same list when this runs, and copes by going backwards.
    const auto Found = std::find(Cars.begin(), Cars.end(), TWeakObjectPtr<AVertigyroGroundAgent>(&Car));
    if (Found != Cars.end())
    {
        Cars.erase(Found);
    }
    Car.Destroy();
}
} // namespace

// True when a live pursuit vehicle exists already or one could be made from the traffic; the first
// car in list order that passes the filters is taken.
bool AVertigyroTrafficSystemActor::EnsurePursuitVehicle()
{
    const auto IsLive = [](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak) { return IsLiveUnitAgent(Weak.Get()); };
    if (std::any_of(VehicleAgents.begin(), VehicleAgents.end(),
                    [&](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                    { return IsLive(Weak) && Weak.Get()->bPursuitVehicle; }))
    {
        return true;
    }
    const auto IsUnitVehicle = [this](const AVertigyroGroundAgent* Vehicle)
    {
        for (const std::vector<FVertigyroStationUnit>& Units : StationUnits)
        {
            for (const FVertigyroStationUnit& Unit : Units)
            {
                if (Unit.Vehicle.Get() == Vehicle)
                {
                    return true;
                }
            }
        }
        return false;
    };
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        // IsLive comes first because the tests after it read the vehicle. The car held last is
        // passed over, so one that has lost its pursuit role is not picked again at once.
        if (!IsLive(Weak) || Vehicle == PursuitVehicle.Get() || Vehicle->bRobberRole || !Vehicle->HasMoveTarget() ||
            Vehicle->IsHidden() || IsUnitVehicle(Vehicle))
        {
            continue;
        }
        const auto State = VehicleStates.find(Weak);
        if (State != VehicleStates.end() &&
            (State->second.bJamClaimed || State->second.bBurning || State->second.bQueuedInJam))
        {
            continue;
        }
        Vehicle->MakePursuitVehicle();
        PursuitVehicle = Vehicle;
        bPursuitVehicleHeld = 1;
        return true;
    }
    return false;
}

void AVertigyroTrafficSystemActor::UpdatePursuitVehicles(float DeltaSeconds)
{
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        if (!IsLiveUnitAgent(Vehicle) || !Vehicle->bPursuitVehicle)
        {
            continue;
        }
        Vehicle->SpotlightCounter =
            NextSpotlightCounter(Vehicle->SpotlightCounter, bSpotlightOnGround != 0, IsInSpotlight(Vehicle));
        if (!Vehicle->bStopping)
        {
            // Caught with size class 0, the factor is 69089 / 65536, about 1.05; uncaught it is
            // 1.75.
            Vehicle->SetSpeedScale(GetChaseSpeedFactor(true, Vehicle->SpotlightCounter, SpotlightSizeClass));
            continue;
        }
        if (!RollToStop(*Vehicle, DeltaSeconds))
        {
            continue;
        }
        // From here the car stands still. The countdown spaces the notices, and police are looked
        // for only when it has run out.
        if (Vehicle->CopsNoticeSeconds > 0.0f)
        {
            Vehicle->CopsNoticeSeconds -= DeltaSeconds;
            continue;
        }
        FIntPoint Tile;
        const bool bKnown = Vehicle->GetAgentTile(Tile.X, Tile.Y);
        const bool bPoliceNear =
            bKnown && std::any_of(StationUnits[static_cast<uint8>(EVertigyroStationKind::Police)].begin(),
                                  StationUnits[static_cast<uint8>(EVertigyroStationKind::Police)].end(),
                                  [&](const FVertigyroStationUnit& Unit)
                                  {
                                      AVertigyroGroundAgent* const Police = Unit.Vehicle.Get();
                                      FIntPoint At;
                                      return IsLiveUnitAgent(Police) && Police->GetAgentTile(At.X, At.Y) &&
                                             GetDispatchTileDistance(At, Tile) < PursuitTargetTileDistance;
                                  });
        if (!bPoliceNear)
        {
            if (IVertigyroUnitMissions* const Missions = FindMissionSystemActor())
            {
                Missions->NotifyEvent(WaitingForCopsNotice, -1, 1, false);
            }
            // Set even when no mission system took the notice. While police are near, the timer
            // stays down and the check runs each tick.
            Vehicle->CopsNoticeSeconds = CopsNoticeIntervalSeconds;
        }
    }
}

bool AVertigyroTrafficSystemActor::SpawnRobberCar(int32 EventId, int32 TileX, int32 TileY, int32 HideSeconds)
{
    if (!GetWorld() || !GetGroundAgentClass() || RoadNodes.empty())
    {
        return false;
    }
    // Dead entries go first, or destroyed cars would use up the limit.
    RobberCars.erase(std::remove_if(RobberCars.begin(), RobberCars.end(),
                                    [](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                                    { return !IsLiveUnitAgent(Weak.Get()); }),
                     RobberCars.end());
    if (static_cast<int32>(RobberCars.size()) >= MaxRobberCars)
    {
        return false;
    }
    FIntPoint StartTile;
    if (!FindNearestDispatchRoadTile(MakeDispatchTileAdapter(*this), FIntPoint(TileX, TileY), RobberRoadReach,
                                     StartTile))
    {
        return false;
    }
    // A road tile by dispatch rules need not have a node in the graph, so both the entry and its
    // index are checked.
    const auto StartEntry = RoadNodeByTile.find(StartTile);
    if (StartEntry == RoadNodeByTile.end() || !IsValidTrafficNode(RoadNodes, StartEntry->second))
    {
        return false;
    }
    const int32 Start = StartEntry->second;
    const bool bPreferStraight = TrafficAiMode == EVertigyroTrafficAiMode::Modernized;
    const int32 Next = ChooseNextRoadNode(RoadNodes, Start, -1, TrafficRandom, bPreferStraight);
    // On a road with no way out Next is invalid; the car then gets a zero rotation and its own
    // start as target, with -1 for no previous node.
    const bool bHasNext = IsValidTrafficNode(RoadNodes, Next);
    const FVector StartPoint = GetLanePoint(RoadNodes, Start, -1, Next, true);
    const FRotator Facing =
        bHasNext ? (GetLanePoint(RoadNodes, Next, Start, -1, true) - StartPoint).Rotation() : FRotator::ZeroRotator;
    AVertigyroGroundAgent* const Car = SpawnGroundAgent(StartPoint + FVector(0.0, 0.0, RobberSpawnLiftCm), Facing);
    if (!Car)
    {
        return false;
    }
    const float Speed = DrawVehicleSpeed();
    Car->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, RobberCarMeshName, GetSpawnOriginalGameRoot(), Speed);
    Car->SnapToGroundImmediate();
    Car->AssignMissionRole(EventId, HideSeconds);
    if (bHasNext)
    {
        Car->RouteTargetNode = Next;
        Car->RoutePreviousNode = Start;
        // The route holds one node behind, one ahead and the one after, so the following node is
        // drawn now.
        Car->RouteFollowingNode = ChooseNextRoadNode(RoadNodes, Next, Start, TrafficRandom, bPreferStraight);
    }
    else
    {
        Car->RouteTargetNode = Start;
        Car->RoutePreviousNode = -1;
        Car->RouteFollowingNode = -1;
    }
    Car->SetSpeedScale(UnspottedChaseSpeedScale);
    // The car is on both lists: RobberCars runs the robbery, while VehicleAgents makes it part of
    // the traffic.
    RobberCars.emplace_back(Car);
    VehicleAgents.emplace_back(Car);
    return true;
}

void AVertigyroTrafficSystemActor::UpdateRobberCars(float DeltaSeconds)
{
    if (RobberCars.empty())
    {
        return;
    }
    IVertigyroUnitMissions* const Missions = FindMissionSystemActor();
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    // From the last: a car dropped on the way leaves only entries already stepped behind it.
    for (int32 Index = static_cast<int32>(RobberCars.size()) - 1; Index >= 0; --Index)
    {
        AVertigyroGroundAgent* const Car = RobberCars[Index].Get();
        if (!IsLiveUnitAgent(Car))
        {
            RobberCars.erase(RobberCars.begin() + Index);
            continue;
        }
        // In a tunnel everything waits, even removal after the event has ended.
        if (IsTunnelTransit(Car))
        {
            continue;
        }
        // With no mission system the event counts as still active.
        if ((Missions && !Missions->IsEventActive(Car->RoleEventId)) || Car->RobberPhase == Finished)
        {
            RobberCars.erase(RobberCars.begin() + Index);
            Car->Destroy();
            continue;
        }
        if (Car->RobberPhase == RobberOut)
        {
            Car->SetSpeedScale(0.0f);
            // This may drop and destroy the car, so nothing after it may touch Car.
            UpdateRobberOut(Car, DeltaSeconds);
            continue;
        }
        FIntPoint Tile;
        const bool bKnown = Car->GetAgentTile(Tile.X, Tile.Y);
        if (bKnown && Missions)
        {
            Missions->ApplyEventNotice(0, Car->RoleEventId, Tile.X, Tile.Y, 0, true);
        }
        Car->SpotlightCounter =
            NextSpotlightCounter(Car->SpotlightCounter, bSpotlightOnGround != 0, IsInSpotlight(Car));
        // NextSpotlightCounter goes back to 0 only when the spotlight leaves the ground. A car lit
        // once thus stays spotted after it has left the beam, for as long as the light is on the
        // ground.
        const bool bSpotted = Car->SpotlightCounter != 0;
        switch (Car->RobberPhase)
        {
        case Hiding:
            if (bSpotted)
            {
                Car->RobberPhase = Fleeing;
                Car->FleeSeconds = FleeSeconds;
            }
            else if (Car->HideSeconds >= 0.0f)
            {
                Car->HideSeconds -= DeltaSeconds;
            }
            else
            {
                Car->RobberPhase = LookingForStop;
                // The period is a 16.16 number of seconds: 6553600 gives 100. It is for the next
                // time the car hides, not for the search that starts now.
                Car->HideSeconds =
                    Missions ? static_cast<float>(Missions->NextRandomPeriod()) / 65536.0f : HidePeriodWithoutMissions;
            }
            break;
        case LookingForStop:
            if (bSpotted)
            {
                // The light breaks off a stop already begun; without this reset the car would go
                // on slowing while it flees.
                Car->bStopping = false;
                Car->bStopped = false;
                Car->StopSpeedScale = 1.0f;
                Car->RobberPhase = Fleeing;
                Car->FleeSeconds = FleeSeconds;
            }
            else if (!Car->bStopping && bKnown && IsTileOpenForUnit(Tile.X, Tile.Y))
            {
                Car->RequestPullOver(OwnStopCode);
            }
            break;
        case Fleeing:
            if (bSpotted)
            {
                // Each spotted tick refills the time, so the car must go 20 seconds unspotted
                // before it hides.
                Car->FleeSeconds = FleeSeconds;
            }
            else if (Car->FleeSeconds >= 0.0f)
            {
                Car->FleeSeconds -= DeltaSeconds;
            }
            else
            {
                Car->RobberPhase = Hiding;
                Car->FleeSeconds = FleeSeconds;
            }
            break;
        default:
            break;
        }
        if (!Car->bStopping)
        {
            // A car that isn't a pursuit target drives at 1.0, whatever the spotlight does.
            Car->SetSpeedScale(GetChaseSpeedFactor(Car->bPursuitTarget, Car->SpotlightCounter, SpotlightSizeClass));
            continue;
        }
        if (!RollToStop(*Car, DeltaSeconds))
        {
            continue;
        }
        Car->bPursuitTarget = false;
        Car->GetAgentTile(Tile.X, Tile.Y);
        // From here the car stands, and at most one door step is taken per tick. Later steps wait
        // for the sound before them to end, so the door opens, the robber gets out and the door
        // shuts in that order.
        switch (Car->DoorSoundStep)
        {
        case StopOpen:
            Car->DoorSoundStep = StopRobberOut;
            PlayAtCar(Audio, DoorOpenSlot, *Car);
            break;
        case StopRobberOut:
        {
            if (IsSlotBusy(Audio, DoorOpenSlot))
            {
                break;
            }
            AVertigyroGroundAgent* Robber = nullptr;
            SpawnEventPersonsAtTile(EVertigyroPersonState::Burglar, static_cast<int32>(EVertigyroBehaviorClass::BadGuy),
                                    Tile.X, Tile.Y, Car->RoleEventId, {}, Robber);
            Car->DoorSoundStep = StopClose;
            PlayAtCar(Audio, DoorCloseSlot, *Car);
            if (Robber)
            {
                // Ties the robber to his car and clears the mark of an earlier return.
                Robber->PostTarget = Car;
                Robber->bUnitReturned = false;
            }
            else
            {
                // No robber could be placed, so the robbery can't go on: the event is cancelled
                // and the car is removed on a later step.
                Car->RobberPhase = Finished;
                if (Missions)
                {
                    Missions->CancelEvent(Car->RoleEventId);
                }
            }
            break;
        }
        default:
            if (Car->DoorSoundStep == StopClose && IsSlotBusy(Audio, DoorCloseSlot))
            {
                break;
            }
            // Back to StopOpen because UpdateRobberOut uses the same field and starts its getaway
            // from that step.
            Car->DoorSoundStep = StopOpen;
            Car->bRobberReturned = false;
            Car->RobberReturnCode = 0;
            Car->RobberPhase = RobberOut;
            Car->RobberWaitSeconds = RobberWaitSeconds;
            break;
        }
    }
}

void AVertigyroTrafficSystemActor::UpdateRobberOut(AVertigyroGroundAgent* Car, float DeltaSeconds)
{
    if (!Car)
    {
        return;
    }
    IVertigyroUnitMissions* const Missions = FindMissionSystemActor();
    if (Missions && !Missions->IsEventActive(Car->RoleEventId))
    {
        DropRobberCar(RobberCars, *Car);
        return;
    }
    // Runs on during the getaway, but the return is tested first, so a robber already back is not
    // timed out.
    Car->RobberWaitSeconds -= DeltaSeconds;
    // A return with a code other than 0 is a getaway; a return with code 0 goes on to the caught
    // case at the end.
    if (Car->bRobberReturned && Car->RobberReturnCode != 0)
    {
        UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
        switch (Car->DoorSoundStep)
        {
        case StopOpen:
            Car->DoorSoundStep = GetawayOpen;
            PlayAtCar(Audio, DoorOpenSlot, *Car);
            return;
        case GetawayOpen:
            if (!IsSlotBusy(Audio, DoorOpenSlot))
            {
                Car->DoorSoundStep = GetawayClose;
                PlayAtCar(Audio, DoorCloseSlot, *Car);
            }
            return;
        case GetawayClose:
            if (IsSlotBusy(Audio, DoorCloseSlot))
            {
                return;
            }
            // The door is shut, so the reset below runs in the same tick.
            [[fallthrough]];
        default:
            // Stop and return state is cleared so that the next stop begins as the first did.
            // HideSeconds is left alone: it was drawn when the car began looking for a stop.
            Car->DoorSoundStep = StopOpen;
            Car->bRobberReturned = false;
            Car->RobberReturnCode = 0;
            Car->bStopping = false;
            Car->bStopped = false;
            Car->SpotlightCounter = 0;
            Car->RobberPhase = Hiding;
            Car->StopSpeedScale = 1.0f;
            Car->bPursuitTarget = true;
            Car->SetSpeedScale(UnspottedChaseSpeedScale);
            return;
        }
    }
    if (Car->bRobberReturned || Car->RobberWaitSeconds <= 0.0f)
    {
        if (Missions)
        {
            // Told before the drop, as the event id is read from the car.
            Missions->NotifyCriminalCaught(Car->RoleEventId);
        }
        DropRobberCar(RobberCars, *Car);
    }
}
