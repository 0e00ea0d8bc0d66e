// One road vehicle near the player: a bounded pick of road nodes, then the lane, heading and route.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Core/Math/MathUtility.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Grid/TrafficRoadCodes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 MaxVehicleCandidates = 18;
constexpr int32 MaxNodeDrawsPerCandidate = 80;
constexpr double VehicleSpacingTileFraction = 0.35;
constexpr double VehicleSpawnLiftCm = 100.0;

// Height is ignored, so the lift at spawn and sloping ground don't affect the spacing or the spawn
// ring.
double PlanarDistance(const FVector& A, const FVector& B)
{
    const double Dx = A.X - B.X;
    const double Dy = A.Y - B.Y;
    return std::sqrt(Dx * Dx + Dy * Dy);
}

double PlanarYawDegrees(const FVector& From, const FVector& To)
{
    return FMath::RadiansToDegrees(std::atan2(To.Y - From.Y, To.X - From.X));
}
} // namespace

// Adds at most one vehicle per call. A portal or crowded node moves on to the next candidate,
// while a failed spawn or configuration ends the call.
bool AVertigyroTrafficSystemActor::TrySpawnVehicle(const FVector& Focus)
{
    if (!GetWorld() || !GetGroundAgentClass() || RoadNodes.empty())
    {
        return false;
    }
    const int32 NodeCount = static_cast<int32>(RoadNodes.size());
    const bool bPreferStraight = TrafficAiMode == EVertigyroTrafficAiMode::Modernized;
    // The larger of the two distances wins: with a tile of 1000 and a stop distance of 200,
    // vehicles must be more than 350 apart.
    const double Spacing = std::max(VehicleSpacingTileFraction * EffectiveTileSize, double(VehicleStopDistanceCm));
    for (int32 Examined = 0; Examined < MaxVehicleCandidates; ++Examined)
    {
        int32 Candidate = -1;
        int32 Nearest = -1;
        double NearestDistance = 0.0;
        for (int32 Draw = 0; Draw < MaxNodeDrawsPerCandidate; ++Draw)
        {
            // The clamp keeps the index valid should the fraction come out as 1.
            const int32 Index =
                std::min(static_cast<int32>(double(TrafficRandom.GetFraction()) * NodeCount), NodeCount - 1);
            const double Distance = PlanarDistance(RoadNodes[Index].WorldPosition, Focus);
            if (Distance >= MinSpawnDistanceCm && Distance <= SpawnRadiusCm)
            {
                Candidate = Index;
                break;
            }
            // Remembers the closest draw outside the ring. The first miss always fills it, so
            // Nearest is valid whenever no candidate was found.
            if (Nearest == -1 || Distance < NearestDistance)
            {
                Nearest = Index;
                NearestDistance = Distance;
            }
        }
        if (Candidate == -1)
        {
            // No draw landed in the ring. If even the closest lies beyond the spawn radius, the
            // whole call gives up; otherwise that node is nearer than the minimum distance and is
            // used anyway.
            if (NearestDistance > SpawnRadiusCm)
            {
                return false;
            }
            Candidate = Nearest;
        }
        if (IsTunnelPortalCode(RoadNodes[Candidate].BuildingCode))
        {
            continue;
        }
        const int32 Next = ChooseNextRoadNode(RoadNodes, Candidate, -1, TrafficRandom, bPreferStraight);
        // The lane point depends on where the vehicle goes next, so Next has to be chosen first.
        // It may be negative, which the code below handles.
        const FVector SpawnPoint = GetLanePoint(RoadNodes, Candidate, -1, Next, true);
        const bool bCrowded = std::any_of(VehicleAgents.begin(), VehicleAgents.end(),
                                          [&](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                                          {
                                              const AVertigyroGroundAgent* const Vehicle = Weak.Get();
                                              return IsValid(Vehicle) && !Vehicle->IsActorBeingDestroyed() &&
                                                     PlanarDistance(Vehicle->GetActorLocation(), SpawnPoint) <= Spacing;
                                          });
        if (bCrowded)
        {
            continue;
        }

        double Yaw = 0.0;
        const std::vector<int32>& Links = RoadNodes[Candidate].Links;
        if (Next >= 0)
        {
            // Faces the lane point at the next node rather than the node's centre, so the heading
            // follows the lane.
            Yaw = PlanarYawDegrees(SpawnPoint, GetLanePoint(RoadNodes, Next, Candidate, -1, true));
        }
        else if (!Links.empty())
        {
            const int32 Link = Links[TrafficRandom.RandRange(0, static_cast<int32>(Links.size()) - 1)];
            // A link outside the node list falls back to the spawn point itself, which gives a yaw
            // of 0.
            const FVector Toward = Link >= 0 && Link < NodeCount ? RoadNodes[Link].WorldPosition : SpawnPoint;
            Yaw = PlanarYawDegrees(SpawnPoint, Toward);
        }
        else
        {
            Yaw = TrafficRandom.GetFraction() * 360.0;
        }
        const float Speed = DrawVehicleSpeed();

        AVertigyroGroundAgent* const Vehicle =
            SpawnGroundAgent(SpawnPoint + FVector(0.0, 0.0, VehicleSpawnLiftCm), FRotator(0.0, Yaw, 0.0));
        if (!Vehicle)
        {
            return false;
        }
        const std::string MeshName = PickMeshName(VehicleMeshNames);
        // On failure ConfigureSpawnedAgent has already destroyed the agent, and it was not yet
        // added to VehicleAgents, so there is nothing to undo.
        if (!ConfigureSpawnedAgent(*Vehicle, EVertigyroGroundAgentKind::Vehicle, MeshName, Speed))
        {
            return false;
        }
        // Brings the vehicle down from the height added at spawn, before it gets a target.
        Vehicle->SnapToGroundImmediate();
        if (Next >= 0)
        {
            // Picks the node after next as well, since the target point at Next depends on the way
            // the vehicle leaves it. Candidate is passed as the node it came from.
            const int32 Following = ChooseNextRoadNode(RoadNodes, Next, Candidate, TrafficRandom, bPreferStraight);
            Vehicle->RouteTargetNode = Next;
            Vehicle->RoutePreviousNode = Candidate;
            Vehicle->RouteFollowingNode = Following;
            Vehicle->SetMoveTarget(GetVehicleTargetPoint(RoadNodes, Next, Candidate, -1, Following));
        }
        else
        {
            // Without a next node the vehicle targets the node it stands on, and AdvanceAgentRoute
            // takes the route on from there.
            Vehicle->RouteTargetNode = Candidate;
            Vehicle->RoutePreviousNode = -1;
            Vehicle->RouteFollowingNode = -1;
            AdvanceAgentRoute(Vehicle, RoadNodes);
        }
        VehicleAgents.emplace_back(Vehicle);
        return true;
    }
    // Every candidate was a portal or too close to another vehicle.
    return false;
}
