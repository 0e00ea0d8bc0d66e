// One station unit's step of the traffic tick: out, chasing, on scene (VertigyroTrafficSceneActions.cpp)
// or on its way home.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Dispatch/DispatchTileRules.h"
#include "Traffic/Dispatch/VertigyroDispatchTileAdapter.h"
#include "Traffic/Dispatch/VertigyroUnitRules.h"

namespace
{
using EState = EVertigyroDispatchUnitState;

// Closer than this to its move target, a unit's vehicle drives on to its path's next node.
constexpr float UnitPathStepReachCm = 90.0f;
constexpr float SceneSeconds = 180.0f;

bool GetVehicleTile(const AVertigyroTrafficSystemActor& Traffic, const AVertigyroGroundAgent& Vehicle,
                    FIntPoint& OutTile)
{
    return Traffic.WorldToTile(Vehicle.GetActorLocation(), OutTile.X, OutTile.Y);
}
} // namespace

void AVertigyroTrafficSystemActor::UpdateDispatchUnit(EVertigyroStationKind Kind, int32 Slot, float DeltaSeconds)
{
    const uint8 KindIndex = static_cast<uint8>(Kind);
    if (KindIndex >= StationKindCount || Slot < 0 || Slot >= static_cast<int32>(StationUnits[KindIndex].size()))
    {
        return;
    }
    FVertigyroStationUnit& Unit = StationUnits[KindIndex][Slot];
    AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    if (Unit.State == EState::Free || IsTunnelTransit(Vehicle))
    {
        return;
    }
    if (!IsLiveUnitAgent(Vehicle))
    {
        // Destroyed elsewhere: the slot and its site are freed.
        ReleaseStationUnit(Kind, Slot);
        return;
    }
    const auto Traffic = VehicleStates.find(Unit.Vehicle);
    if (Traffic != VehicleStates.end() && Traffic->second.bBurning)
    {
        Vehicle->SetSpeedScale(0.0f);
        return;
    }
    UpdateUnitMarker(Kind, Unit);
    switch (Unit.State)
    {
    case EState::Chasing:
        FollowSpotlight(Unit);
        CheckUnitArrival(Unit);
        break;
    case EState::EnRoute:
        CheckUnitArrival(Unit);
        break;
    case EState::OnScene:
        StepUnitOnScene(Kind, Unit, DeltaSeconds);
        break;
    case EState::Returning:
        StepUnitReturning(Kind, Slot);
        break;
    case EState::Free:
        break;
    }
}

void AVertigyroTrafficSystemActor::FollowSpotlight(FVertigyroStationUnit& Unit)
{
    if (!IsDispatchGridTile(SpotlightTile))
    {
        return;
    }
    const FIntPoint Target(Unit.TargetTileX, Unit.TargetTileY);
    AVertigyroGroundAgent* const Pursued = FindPursuitTargetNear(SpotlightTile);
    FIntPoint PursuedTile;
    if (Pursued && Pursued->GetAgentTile(PursuedTile.X, PursuedTile.Y) &&
        (PursuedTile == Target || RouteUnitToTile(Unit, PursuedTile)))
    {
        // Measured from the target as it now stands, so a fresh route to the car always counts as near.
        if (GetDispatchTileDistance(FIntPoint(Unit.TargetTileX, Unit.TargetTileY), PursuedTile) <
                PursuitTargetTileDistance &&
            IsTileOpenForUnit(PursuedTile.X, PursuedTile.Y))
        {
            Pursued->RequestPullOver(PolicePullOverCode);
        }
        return;
    }
    FIntPoint Road;
    if (FindNearestDispatchRoadTile(MakeDispatchTileAdapter(*this), SpotlightTile, DispatchRoadReach, Road) &&
        Road != Target)
    {
        RouteUnitToTile(Unit, Road);
    }
}

void AVertigyroTrafficSystemActor::CheckUnitArrival(FVertigyroStationUnit& Unit)
{
    AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    FIntPoint Tile;
    if (GetVehicleTile(*this, *Vehicle, Tile) && Tile == FIntPoint(Unit.TargetTileX, Unit.TargetTileY))
    {
        Unit.State = EState::OnScene;
        Unit.SceneSecondsLeft = SceneSeconds;
        // The first scene action is due at once.
        Unit.ActionSecondsLeft = 0.0f;
        Vehicle->ClearMoveTarget();
        return;
    }
    if (!AdvanceUnitAlongPath(Unit) && !RouteUnitToTile(Unit, FIntPoint(Unit.TargetTileX, Unit.TargetTileY)))
    {
        SendUnitHome(Unit);
    }
}

void AVertigyroTrafficSystemActor::StepUnitReturning(EVertigyroStationKind Kind, int32 Slot)
{
    FVertigyroStationUnit& Unit = StationUnits[static_cast<uint8>(Kind)][Slot];
    const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    const FIntPoint Home(Unit.HomeTileX, Unit.HomeTileY);
    FIntPoint Tile;
    if (GetVehicleTile(*this, *Vehicle, Tile) && Tile == Home)
    {
        ReleaseStationUnit(Kind, Slot);
        return;
    }
    if (!AdvanceUnitAlongPath(Unit) && !RouteUnitToTile(Unit, Home))
    {
        // No way home: it vanishes where it stands.
        ReleaseStationUnit(Kind, Slot);
    }
}

bool AVertigyroTrafficSystemActor::AdvanceUnitAlongPath(FVertigyroStationUnit& Unit)
{
    const AVertigyroGroundAgent* const Vehicle = Unit.Vehicle.Get();
    if (!Vehicle)
    {
        return false;
    }
    if (Vehicle->HasMoveTarget())
    {
        if (Vehicle->IsNearMoveTarget(UnitPathStepReachCm))
        {
            ++Unit.PathIndex;
            AdvanceUnitRoute(Unit);
        }
        return true;
    }
    // The vehicle drops its move target on arrival, closer in than the step's reach, so it may get
    // there before a step sees it near (a long frame, or its own tick first): it drives on to the
    // next node. Routing afresh would start at the node it stands on, dropped again at once.
    if (Unit.PathIndex >= 0 && Unit.PathIndex + 1 < static_cast<int32>(Unit.Path.size()))
    {
        ++Unit.PathIndex;
        AdvanceUnitRoute(Unit);
        return Vehicle->HasMoveTarget();
    }
    return false;
}
