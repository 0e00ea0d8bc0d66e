#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "Traffic/Routes/TrafficPlanarMath.h"

#include <algorithm>
#include <cmath>

bool AVertigyroTrafficSystemActor::ComputeLaneGuidancePoint(const AVertigyroGroundAgent* Vehicle, FVector& OutPoint,
                                                            float& OutLateralError, bool& bOutAtBend) const
{
    OutPoint = FVector::ZeroVector;
    OutLateralError = 0.0f;
    bOutAtBend = false;
    if (!Vehicle)
    {
        return false;
    }
    const int32 Target = Vehicle->RouteTargetNode;
    const int32 Previous = Vehicle->RoutePreviousNode;
    const int32 Following = Vehicle->RouteFollowingNode;
    if (!IsValidTrafficNode(RoadNodes, Target) || !IsValidTrafficNode(RoadNodes, Previous))
    {
        return false;
    }
    const double Tile = EffectiveTileSize;
    bool bAtBend = RouteHasBend(Target, Previous, Following);
    const FVector Start = GetLanePoint(RoadNodes, Previous, -1, Target, true);
    const FVector End = IsTunnelPortalCode(RoadNodes[Target].BuildingCode)
                            ? GetVehicleTargetPoint(RoadNodes, Target, Previous, -1, -1)
                            : GetLanePoint(RoadNodes, Target, Previous, Following, true);
    const FVector Segment(End.X - Start.X, End.Y - Start.Y, 0.0);
    const double Length = std::sqrt(Segment.X * Segment.X + Segment.Y * Segment.Y);
    if (Length <= 0.0001)
    {
        return false;
    }
    const FVector Along = Segment / Length;
    const FVector Location = Vehicle->GetActorLocation();

    // Just turned back at a dead end and still on the far lane: steer for the lane's start first.
    if (RoadNodes[Previous].Links.size() == 1 && PlanarDot(Start - Location, GetLaneSideVector(Along)) > 0.15 * Tile)
    {
        OutPoint = Start;
        bOutAtBend = true;
        return true;
    }

    const double Travelled = std::clamp(PlanarDot(Location - Start, Along), 0.0, Length);
    const FVector Nearest = Start + Along * Travelled;
    const double Dx = Location.X - Nearest.X;
    const double Dy = Location.Y - Nearest.Y;
    const double Lateral = std::sqrt(Dx * Dx + Dy * Dy);
    double Look = std::max(0.25 * Tile, static_cast<double>(VehicleLaneGuidanceLookAheadCm));
    if (!bAtBend && Lateral > std::max(static_cast<double>(VehicleRoadContainmentDistanceCm), 0.55 * Tile))
    {
        // Far off the lane: aim closer so the way back is steep.
        Look = std::max(std::min(0.5 * Tile, 0.45 * Look), 80.0);
    }
    OutPoint = Start + Along * std::clamp(Travelled + Look, 0.0, Length);
    OutPoint.Z = End.Z;
    OutLateralError = static_cast<float>(Lateral);
    bOutAtBend = bAtBend;
    return true;
}

void AVertigyroTrafficSystemActor::ApplyLaneGuidance(float DeltaSeconds)
{
    const double OffRoad = std::max(0.55 * EffectiveTileSize, static_cast<double>(VehicleRoadContainmentDistanceCm));
    const float HoldSeconds = std::max(2.0f * DeltaSeconds, VehicleLaneGuidanceDurationSeconds);
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        if (!IsValid(Vehicle) || Vehicle->IsActorBeingDestroyed() || !Vehicle->HasMoveTarget())
        {
            continue;
        }
        const auto Found = VehicleStates.find(Weak);
        FVertigyroVehicleTrafficState* const State = Found == VehicleStates.end() ? nullptr : &Found->second;
        if (State && IsHeldAtLight(*State))
        {
            continue;
        }
        FVector Point;
        float Lateral = 0.0f;
        bool bAtBend = false;
        if (!ComputeLaneGuidancePoint(Vehicle, Point, Lateral, bAtBend))
        {
            continue;
        }
        if (!bAtBend && Lateral > OffRoad)
        {
            // Off its road: back at once rather than finishing a bypass.
            Vehicle->SetGuidanceOffset(FVector::ZeroVector, 0.0f, 1.0f);
            if (State)
            {
                State->RejoinSecondsLeft = 0.0f;
            }
        }
        Vehicle->SetHoldPoint(Point, HoldSeconds, 0.0f);
    }
}
