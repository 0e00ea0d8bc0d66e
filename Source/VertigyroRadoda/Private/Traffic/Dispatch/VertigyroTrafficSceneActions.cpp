// A station unit on scene: the fire truck sprays at the nearest fire, the police car pulls cars over,
// clears jams and puts an officer on foot, the ambulance puts a paramedic on foot.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "Traffic/Dispatch/VertigyroUnitRules.h"

namespace
{
using EKind = EVertigyroStationKind;

// The timer is set afresh after each spray, so a step longer than this still gives one spray, not
// several.
constexpr float SpraySeconds = 0.05f;
// One spray in this many brings the fire truck's next look for a fire forward.
constexpr int32 SprayRecheckOdds = 8;
// The fire truck looks again after this time whether or not it found a fire.
constexpr float FireTruckActionSeconds = 0.5f;
// Measured against the 180 seconds a unit stays on scene: after a success at the start, the next
// try comes at about 120 seconds. After failures, tries come at about 0, 30, 60, 90, 120 and 150.
constexpr float ActionSecondsAfterSuccess = 120.0f;
constexpr float ActionSecondsAfterFailure = 30.0f;
constexpr int32 FireSearchRadiusTiles = 5;
constexpr int32 JamSearchRadiusTiles = 3;
constexpr int32 RescueSearchRadiusTiles = 3;
// A police car keeps watching while a pedestrian of person attribute 23 is this many tiles near.
constexpr float OfficerWatchTiles = 10.0f;
constexpr int32 SpeederCaughtNotice = 38;
// The officer chases on foot after a pursuit target; else it patrols.
constexpr int32 PursuitOfficerPersonState = 14;
constexpr const char* OfficerFigureName = "Kopp";
constexpr const char* ParamedicFigureName = "Medik";

// Null counts as gone. Callers therefore need their own sign that a person was ever put out, such
// as bOfficerOut.
bool IsGoneOrHidden(const AVertigyroGroundAgent* Agent)
{
    return !IsLiveUnitAgent(Agent) || Agent->IsHidden();
}
} // namespace

// Runs the timers, then the spray, then the scene action, and last the reasons to leave. The
// vehicle must be live, as UpdateDispatchUnit makes sure beforehand, because the police check
// reads its location directly.
void AVertigyroTrafficSystemActor::StepUnitOnScene(EVertigyroStationKind Kind, FVertigyroStationUnit& Unit,
                                                   float DeltaSeconds)
{
    Unit.SceneSecondsLeft -= DeltaSeconds;
    Unit.ActionSecondsLeft -= DeltaSeconds;
    Unit.SpraySecondsLeft -= DeltaSeconds;
    const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    const bool bFireTruck = Kind == EKind::Fire;
    if (bFireTruck && Unit.bHasFire && Unit.SpraySecondsLeft <= 0.0f && IsLiveUnitAgent(Vehicle))
    {
        Unit.SpraySecondsLeft = SpraySeconds;
        if (IVertigyroUnitMissions* const Missions = FindMissionSystemActor())
        {
            Missions->SprayFireTruckWater(Vehicle->GetActorLocation(), Unit.FirePoint);
        }
        if (FMath::Rand() % SprayRecheckOdds == 0)
        {
            // Makes the look for a fire due in this same step. At one spray in 8 and 0.05 seconds
            // apart, that comes after about 0.4 seconds on average, often before the regular half
            // second.
            Unit.ActionSecondsLeft = 0.0f;
        }
    }
    if (Unit.ActionSecondsLeft <= 0.0f)
    {
        const bool bActed = PerformSceneAction(Kind, Unit);
        // Once set, the mark survives later failures until the slot is dispatched again. It keeps
        // a second officer or paramedic from being put out.
        Unit.bSceneActionDone = bActed ? 1 : Unit.bSceneActionDone;
        Unit.ActionSecondsLeft = bFireTruck ? FireTruckActionSeconds
                                 : bActed   ? ActionSecondsAfterSuccess
                                            : ActionSecondsAfterFailure;
    }
    // The flag is needed because an empty officer pointer looks the same whether the officer
    // vanished or never came. A watched pedestrian nearby delays the departure, but no longer than
    // the scene time below.
    if (Kind == EKind::Police && Unit.bOfficerOut && IsGoneOrHidden(Unit.Officer.Get()) &&
        !HasWatchedPedestrianNear(Vehicle->GetActorLocation()))
    {
        Unit.Officer.Reset();
        Unit.bOfficerOut = 0;
        SendUnitHome(Unit);
        return;
    }
    const AVertigyroGroundAgent* const Paramedic = Unit.Paramedic.Get();
    // This catches a paramedic who still exists but is hidden or being destroyed. Once the pointer
    // is empty, the ambulance leaves through the scene time.
    if (Kind == EKind::Hospital && Paramedic && IsGoneOrHidden(Paramedic))
    {
        Unit.Paramedic.Reset();
        SendUnitHome(Unit);
        return;
    }
    if (Unit.SceneSecondsLeft <= 0.0f)
    {
        SendUnitHome(Unit);
    }
}

bool AVertigyroTrafficSystemActor::HasWatchedPedestrianNear(const FVector& Point) const
{
    // Ten tiles turned into world units; the comparison below uses squares and includes height.
    const double Reach = OfficerWatchTiles * EffectiveTileSize;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        const AVertigyroGroundAgent* const Pedestrian = Weak.Get();
        if (!IsGoneOrHidden(Pedestrian) &&
            Pedestrian->Person.Attributes[VertigyroBehaviorAttribute::UnseenAsCriminal] != 0 &&
            FVector::DistSquared(Pedestrian->GetActorLocation(), Point) <= Reach * Reach)
        {
            return true;
        }
    }
    return false;
}

// Returns whether something was achieved, which decides the mark and the next delay in
// StepUnitOnScene. The mission system is fetched once here and may be null for the police and
// ambulance actions.
bool AVertigyroTrafficSystemActor::PerformSceneAction(EVertigyroStationKind Kind, FVertigyroStationUnit& Unit)
{
    const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    FIntPoint Tile;
    if (!IsLiveUnitAgent(Vehicle) || !WorldToTile(Vehicle->GetActorLocation(), Tile.X, Tile.Y))
    {
        return false;
    }
    IVertigyroUnitMissions* const Missions = FindMissionSystemActor();
    switch (Kind)
    {
    case EKind::Fire:
    {
        if (!Missions)
        {
            return false;
        }
        FVertigyroFireTarget Fire;
        // Tile x -1 means no fire, so a true answer alone is not enough.
        if (Missions->FindNearestFireTarget(Tile.X, Tile.Y, FireSearchRadiusTiles, Fire) && Fire.TileX != -1)
        {
            Unit.SceneTileX = Fire.TileX;
            Unit.SceneTileY = Fire.TileY;
            Unit.FirePoint = Fire.WorldPoint;
            // Ties the truck to the fire's event, so GetDispatchedVehicleInfo can find it by that
            // id.
            Unit.EventId = Fire.Id;
            Unit.bHasFire = 1;
            return true;
        }
        // Stops the spray until a later look finds a fire again.
        Unit.bHasFire = 0;
        Unit.SceneTileX = -1;
        Unit.SceneTileY = -1;
        return false;
    }
    case EKind::Police:
        return PerformPoliceSceneAction(Unit, Tile, Missions);
    case EKind::Hospital:
        return PerformAmbulanceSceneAction(Unit, Tile, Missions);
    }
    return false;
}

// Deals with a nearby pursuit car, then a traffic jam, and puts an officer out until one action
// has succeeded. The first two are repeated on later actions of the same visit.
bool AVertigyroTrafficSystemActor::PerformPoliceSceneAction(FVertigyroStationUnit& Unit, const FIntPoint& VehicleTile,
                                                            IVertigyroUnitMissions* Missions)
{
    AVertigyroGroundAgent* const Pursued = FindPursuitTargetNear(VehicleTile);
    bool bActed = false;
    bool bPursuedWasTarget = false;
    if (Pursued)
    {
        // Read before ClearPursuitState can change it, because the officer's state further down
        // depends on it.
        bPursuedWasTarget = Pursued->bPursuitTarget;
        FIntPoint PursuedTile;
        if (Pursued->GetAgentTile(PursuedTile.X, PursuedTile.Y) && IsTileOpenForUnit(PursuedTile.X, PursuedTile.Y) &&
            Pursued->RequestPullOver(PolicePullOverCode))
        {
            Unit.EventId = Pursued->RoleEventId;
            Unit.SceneTileX = PursuedTile.X;
            Unit.SceneTileY = PursuedTile.Y;
            bActed = true;
        }
        // Separate from the request above, since the car may have stopped after an earlier one.
        // The catch is reported once, as clearing the pursuit ends it.
        if (Pursued->bPursuitVehicle && Pursued->bStopped)
        {
            if (Missions)
            {
                Missions->NotifyEvent(SpeederCaughtNotice, -1, 1, false);
            }
            Pursued->ClearPursuitState();
            bActed = true;
        }
    }
    FIntPoint JamTile;
    int32 JamEventId = -1;
    if (Missions && Missions->FindNearestTrafficJamEvent(VehicleTile, JamSearchRadiusTiles, JamTile, JamEventId))
    {
        Unit.EventId = JamEventId;
        // The call stands left of the or, so the jam is cleared even when the pursuit already
        // counted as an action.
        bActed = Missions->ClearTrafficJamEvent(JamEventId) || bActed;
    }
    if (Unit.bSceneActionDone)
    {
        return bActed;
    }
    const int32 PersonState =
        Pursued && bPursuedWasTarget ? PursuitOfficerPersonState : int32(EVertigyroPersonState::FootCop);
    AVertigyroGroundAgent* Officer = nullptr;
    const bool bSpawned =
        SpawnEventPersonsAtTile(PersonState, static_cast<int32>(EVertigyroBehaviorClass::Cop), VehicleTile.X,
                                VehicleTile.Y, Unit.EventId, OfficerFigureName, Officer);
    // The officer is tracked only when a figure was handed back; otherwise the car leaves when its
    // scene time runs out.
    if (Officer)
    {
        Unit.Officer = Officer;
        Unit.bOfficerOut = 1;
    }
    return bActed || bSpawned;
}

// Puts out one paramedic per visit. After that it returns false, so further calls come at the 30
// second delay and change nothing.
bool AVertigyroTrafficSystemActor::PerformAmbulanceSceneAction(FVertigyroStationUnit& Unit,
                                                               const FIntPoint& VehicleTile,
                                                               IVertigyroUnitMissions* Missions)
{
    if (Unit.bSceneActionDone)
    {
        return false;
    }
    FIntPoint RescueTile;
    int32 RescueEventId = -1;
    // No rescue event is needed for the paramedic to come out: without one, the unit's present
    // event id is passed on, -1 on a fresh dispatch.
    if (Missions && Missions->FindNearestRescueEvent(VehicleTile, RescueSearchRadiusTiles, RescueTile, RescueEventId))
    {
        Unit.EventId = RescueEventId;
    }
    AVertigyroGroundAgent* Paramedic = nullptr;
    const bool bSpawned = SpawnEventPersonsAtTile(EVertigyroPersonState::HospitalWorker,
                                                  static_cast<int32>(EVertigyroBehaviorClass::Medic), VehicleTile.X,
                                                  VehicleTile.Y, Unit.EventId, ParamedicFigureName, Paramedic);
    if (Paramedic)
    {
        // The paramedic reports back to this ambulance, which then goes home.
        Paramedic->PostTarget = Unit.Vehicle.Get();
        Paramedic->bUnitReturned = false;
        Unit.Paramedic = Paramedic;
    }
    return bSpawned;
}
