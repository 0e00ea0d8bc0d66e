/*
 * Takes vehicles through tunnels without driving them there: on entry a vehicle is hidden and
 * switched off, and a transit record counts down the time to the far portal, where the vehicle is
 * placed back on the road. The exit is found by walking the tile grid straight on from the entry
 * portal. The caller of EnterTunnel takes the vehicle off the vehicle list, and
 * UpdateTunnelTransits adds it again, so between the two the record is what keeps track of it.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "Traffic/Routes/TrafficPlanarMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int32 MapTiles = 128;
// Tiles run from 0 to 127 on both axes, so 127 steps span the whole map.
constexpr int32 MaxTunnelTiles = 127;
// A blocked exit waits this long (SecondsLeft runs on below 0) before the vehicle gives up its place.
constexpr float BlockedExitGiveUpSeconds = 30.0f;

// Any other code counts as running along X, so the answer means something only for a code already
// known to be a portal.
bool RunsAlongY(uint8 Code)
{
    return Code == 63 || Code == 65;
}
} // namespace

// Returns true for a vehicle already in transit, without adding a second record. On false nothing
// about the vehicle has changed. FindTunnelExit has checked both node indices before they are used
// here.
bool AVertigyroTrafficSystemActor::EnterTunnel(AVertigyroGroundAgent* Vehicle, int32 Portal, int32 Previous)
{
    if (!Vehicle)
    {
        return false;
    }
    if (IsTunnelTransit(Vehicle))
    {
        return true;
    }
    int32 Exit = -1;
    int32 Beyond = -1;
    if (!FindTunnelExit(Portal, Previous, Exit, Beyond))
    {
        return false;
    }
    const FVertigyroTrafficNode& N = RoadNodes[Portal];
    const FVertigyroTrafficNode& E = RoadNodes[Exit];
    FVertigyroTunnelTransit Transit;
    Transit.Vehicle = Vehicle;
    Transit.ExitNode = Exit;
    Transit.BeyondNode = Beyond;
    // Three tiles take one second, so portals 12 tiles apart give 4 s. The exit lies straight
    // ahead, so one of the two differences is 0.
    Transit.SecondsLeft = static_cast<float>(std::abs(N.TileX - E.TileX) + std::abs(N.TileY - E.TileY)) / 3.0f;
    Transit.HeightOffset = static_cast<float>(Vehicle->GetActorLocation().Z - N.WorldPosition.Z);
    TunnelTransits.push_back(Transit);
    // The actor now stays where it is, unseen and untouchable, until UpdateTunnelTransits undoes
    // each of these switches.
    Vehicle->ClearMoveTarget();
    Vehicle->SetActorHiddenInGame(true);
    Vehicle->SetActorEnableCollision(false);
    Vehicle->SetActorTickEnabled(false);
    return true;
}

// Both outputs are -1 on failure and are set together on success.
bool AVertigyroTrafficSystemActor::FindTunnelExit(int32 Portal, int32 Previous, int32& OutExit, int32& OutBeyond) const
{
    OutExit = -1;
    OutBeyond = -1;
    if (!IsValidTrafficNode(RoadNodes, Portal) || !IsValidTrafficNode(RoadNodes, Previous))
    {
        return false;
    }
    const FVertigyroTrafficNode& N = RoadNodes[Portal];
    const FVertigyroTrafficNode& P = RoadNodes[Previous];
    // Previous must be a direct neighbour, which makes the difference of the two tiles a step of
    // exactly one tile along one axis.
    if (!IsTunnelPortalCode(N.BuildingCode) || std::abs(N.TileX - P.TileX) + std::abs(N.TileY - P.TileY) != 1)
    {
        return false;
    }
    // Rejects a vehicle coming from the side: a portal running along Y needs both tiles in the
    // same column, any other portal the same row.
    if (RunsAlongY(N.BuildingCode) ? N.TileX != P.TileX : N.TileY != P.TileY)
    {
        return false;
    }
    // From tile (10, 20) into a portal at (11, 20) the step is (1, 0), and the search starts at
    // (12, 20).
    const int32 StepX = N.TileX - P.TileX;
    const int32 StepY = N.TileY - P.TileY;
    for (int32 I = 1; I <= MaxTunnelTiles; ++I)
    {
        const int32 X = N.TileX + StepX * I;
        const int32 Y = N.TileY + StepY * I;
        if (X < 0 || Y < 0 || X >= MapTiles || Y >= MapTiles)
        {
            return false;
        }
        const auto Found = RoadNodeByTile.find(FIntPoint(X, Y));
        // Tiles without a road node, or with a road that is no portal, are passed over, since the
        // tunnel runs beneath them.
        if (Found == RoadNodeByTile.end() || !IsValidTrafficNode(RoadNodes, Found->second) ||
            !IsTunnelPortalCode(RoadNodes[Found->second].BuildingCode))
        {
            continue;
        }
        const int32 Exit = Found->second;
        const FVertigyroTrafficNode& M = RoadNodes[Exit];
        // The first portal met decides. If its axis differs or its height is off by more than a
        // twentieth of a tile, the search fails and does not look behind it.
        if (RunsAlongY(M.BuildingCode) != RunsAlongY(N.BuildingCode) ||
            std::abs(N.LocalPosition.Z - M.LocalPosition.Z) > 0.05 * EffectiveTileSize)
        {
            return false;
        }
        // The exit must link to a road tile straight ahead that is not a portal itself, because
        // the vehicle is sent there on coming out.
        const auto Next = RoadNodeByTile.find(FIntPoint(X + StepX, Y + StepY));
        if (Next == RoadNodeByTile.end() || !IsValidTrafficNode(RoadNodes, Next->second) ||
            IsTunnelPortalCode(RoadNodes[Next->second].BuildingCode) ||
            std::find(M.Links.begin(), M.Links.end(), Next->second) == M.Links.end())
        {
            return false;
        }
        OutExit = Exit;
        OutBeyond = Next->second;
        return true;
    }
    return false;
}

bool AVertigyroTrafficSystemActor::IsLeavingTunnelSpan(int32 Portal, int32 Previous) const
{
    if (!IsValidTrafficNode(RoadNodes, Portal) || !IsValidTrafficNode(RoadNodes, Previous))
    {
        return false;
    }
    const FVertigyroTrafficNode& N = RoadNodes[Portal];
    const FVertigyroTrafficNode& P = RoadNodes[Previous];
    // Mirrors Previous across the portal: with the portal at (11, 20) and Previous at (10, 20)
    // this is (12, 20).
    const auto Outside = RoadNodeByTile.find(FIntPoint(2 * N.TileX - P.TileX, 2 * N.TileY - P.TileY));
    if (Outside == RoadNodeByTile.end() || !IsValidTrafficNode(RoadNodes, Outside->second) ||
        std::find(N.Links.begin(), N.Links.end(), Outside->second) == N.Links.end())
    {
        return false;
    }
    // Entering from the road beyond would cross to a partner portal behind the vehicle.
    int32 Exit = -1;
    int32 Beyond = -1;
    return FindTunnelExit(Portal, Outside->second, Exit, Beyond);
}

void AVertigyroTrafficSystemActor::UpdateTunnelTransits(float DeltaSeconds)
{
    // Backwards, because an erase shifts only later entries, which are already done. The Transit
    // reference must not be used after its erase.
    for (int32 Index = static_cast<int32>(TunnelTransits.size()) - 1; Index >= 0; --Index)
    {
        FVertigyroTunnelTransit& Transit = TunnelTransits[Index];
        AVertigyroGroundAgent* Vehicle = Transit.Vehicle.Get();
        if (!IsValid(Vehicle) || Vehicle->IsActorBeingDestroyed())
        {
            TunnelTransits.erase(TunnelTransits.begin() + Index);
            continue;
        }
        Transit.SecondsLeft -= std::max(DeltaSeconds, 0.0f);
        if (Transit.SecondsLeft > 0.0f)
        {
            continue;
        }
        const int32 Exit = Transit.ExitNode;
        const int32 Beyond = Transit.BeyondNode;
        // The indices were stored on entry, so they are checked again before use.
        if (!IsValidTrafficNode(RoadNodes, Exit) || !IsValidTrafficNode(RoadNodes, Beyond))
        {
            Vehicle->Destroy();
            TunnelTransits.erase(TunnelTransits.begin() + Index);
            continue;
        }
        const FVertigyroTrafficNode& E = RoadNodes[Exit];
        const FVertigyroTrafficNode& K = RoadNodes[Beyond];
        const FVector D = PlanarUnit(K.WorldPosition - E.WorldPosition);
        // Set back 0.8 of a tile into the tunnel, as deep as vehicles drive in on entry. A vehicle
        // that was 20 above its entry portal comes out 20 above this one.
        FVector ExitPoint = GetLanePoint(RoadNodes, Exit, -1, Beyond, true) - D * (0.8 * EffectiveTileSize);
        ExitPoint.Z = E.WorldPosition.Z + Transit.HeightOffset;
        bool bBlocked = false;
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Other : VehicleAgents)
        {
            if (IsNearPoint(Other.Get(), ExitPoint))
            {
                bBlocked = true;
                break;
            }
        }
        const auto Found = VehicleStates.find(Transit.Vehicle);
        FVertigyroVehicleTrafficState* State = Found == VehicleStates.end() ? nullptr : &Found->second;
        // A blocked vehicle with SecondsLeft at -12 keeps its record and tries again next tick; at
        // -30.5 the wait is over.
        if (bBlocked && Transit.SecondsLeft >= -BlockedExitGiveUpSeconds)
        {
            continue;
        }
        // Past the wait a mission's vehicle comes out anyway and the contact rules part the two;
        // any other gives its place back.
        if (bBlocked && Vehicle->MissionEventId < 0)
        {
            Vehicle->Destroy();
            TunnelTransits.erase(TunnelTransits.begin() + Index);
            continue;
        }
        const int32 Following = ChooseNextRoadNode(RoadNodes, Beyond, Exit, TrafficRandom,
                                                   TrafficAiMode == EVertigyroTrafficAiMode::Modernized);
        Vehicle->TeleportTo(ExitPoint, D.Rotation(), false, true);
        // The route goes on from the exit portal to the tile beyond. That tile is no portal, so
        // the route pass does not send the vehicle straight into a tunnel.
        Vehicle->RoutePreviousNode = Exit;
        Vehicle->RouteTargetNode = Beyond;
        Vehicle->RouteFollowingNode = Following;
        Vehicle->SetMoveTarget(GetVehicleTargetPoint(RoadNodes, Beyond, Exit, -1, Following));
        Vehicle->SetActorHiddenInGame(false);
        Vehicle->SetActorEnableCollision(true);
        Vehicle->SetActorTickEnabled(true);
        Vehicle->SetSpeedScale(1.0f);
        if (std::find(VehicleAgents.begin(), VehicleAgents.end(), Transit.Vehicle) == VehicleAgents.end())
        {
            VehicleAgents.push_back(Transit.Vehicle);
        }
        if (State)
        {
            // Otherwise the jump from the entry portal would be measured as one tick's driving.
            State->bHasLastLocation = 0;
            State->BlockedSeconds = 0.0f;
        }
        // A station unit's path was planned before the tunnel, so it is planned again from the
        // tile beyond. If that fails the path becomes exit, beyond, and index 1 points at the node
        // the vehicle is already driving to.
        for (std::vector<FVertigyroStationUnit>& Units : StationUnits)
        {
            for (FVertigyroStationUnit& Unit : Units)
            {
                if (Unit.Vehicle.Get() != Vehicle)
                {
                    continue;
                }
                if (!FindRoadRoute(FIntPoint(K.TileX, K.TileY), FIntPoint(Unit.TargetTileX, Unit.TargetTileY),
                                   Unit.Path))
                {
                    Unit.Path.assign(1, Beyond);
                }
                Unit.Path.insert(Unit.Path.begin(), Exit);
                Unit.PathIndex = 1;
            }
        }
        TunnelTransits.erase(TunnelTransits.begin() + Index);
    }
}
