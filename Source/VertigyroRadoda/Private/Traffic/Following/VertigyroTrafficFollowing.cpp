// Following the vehicle ahead, slowing before junctions and bends, and the pilot's road block.
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Following/TrafficVehicleHeading.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "Traffic/Routes/TrafficPlanarMath.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// A follower never quite stops behind a leader that is not held at a light: it creeps up.
constexpr float CreepSpeedScale = 0.18f;
// The simple form's linear ramp starts here, so just beyond the stop distance the scale is about
// 0.12 and it climbs evenly to 1.
constexpr float SimpleFloorSpeedScale = 0.12f;
constexpr float FullFloorSpeedScale = 0.22f;
constexpr float FullEaseExponent = 0.72f;
// Below this cosine between the way in and the way out, the route turns at its target.
constexpr double TurningCosine = 0.94;
constexpr double JunctionEaseExponent = 0.65;
// The road block ignores a pawn this far above or below the vehicle (a hovering helicopter).
constexpr double RoadBlockHeightCm = 600.0;
// A light's hold passes only to a vehicle going the leader's way: two cars facing each other across
// a junction would otherwise hold each other for ever.
constexpr double SameWayCosine = 0.5;

// Either sign is enough: more than two links, or a code joining more than two sides. Codes outside
// the road table read as 15, four sides, so they count as junctions too. The cast is there because
// std::popcount accepts only unsigned types.
bool IsJunctionNode(const FVertigyroTrafficNode& Node)
{
    return Node.Links.size() > 2 || std::popcount(static_cast<unsigned>(GetRoadConnectionBits(Node.BuildingCode))) > 2;
}
} // namespace

// Rebuilds the shared list from the agents still valid, so an index into it need not match one
// into VehicleAgents. State points into VehicleStates, so no entry may be removed while the list
// is in use. A later call overwrites the list.
void AVertigyroTrafficSystemActor::FillRuleVehicles()
{
    std::vector<FVertigyroRuleVehicle>& Vehicles = RuleScratch.Vehicles;
    Vehicles.clear();
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Agent = Weak.Get();
        if (!IsValid(Agent))
        {
            continue;
        }
        FVertigyroRuleVehicle& Vehicle = Vehicles.emplace_back();
        Vehicle.Agent = Agent;
        const auto Found = VehicleStates.find(Weak);
        Vehicle.State = Found == VehicleStates.end() ? nullptr : &Found->second;
        Vehicle.Location = Agent->GetActorLocation();
        Vehicle.Heading = GetVehicleHeading(*Agent);
        Vehicle.Radius = Agent->GetCapsuleRadius();
    }
}

// Points go in by list order, so an index the grid gathers is also an index into Vehicles. Callers
// add the returned radius to their search distance, because a leader's own radius widens the lane
// it is accepted in.
double AVertigyroTrafficSystemActor::IndexRuleVehicles(const std::vector<FVertigyroRuleVehicle>& Vehicles,
                                                       double CellSize)
{
    std::vector<FVector>& Points = RuleScratch.Points;
    Points.clear();
    double WidestRadius = 0.0;
    for (const FVertigyroRuleVehicle& Vehicle : Vehicles)
    {
        Points.push_back(Vehicle.Location);
        // A radius that is no number makes every reach one, so the search leaves nobody out.
        WidestRadius = std::isnan(Vehicle.Radius) ? Vehicle.Radius : std::max(WidestRadius, double(Vehicle.Radius));
        if (std::isnan(WidestRadius))
        {
            break;
        }
    }
    RuleScratch.Grid.Build(Points, CellSize);
    return WidestRadius;
}

// For each vehicle, finds the nearest one ahead in its lane and turns the gap into a speed scale.
// The full form widens lanes and distances for recovering vehicles and brakes at a rate; the
// simple form only caps the scale.
void AVertigyroTrafficSystemActor::ApplyVehicleFollowing(float LookAheadCm, float StopDistanceCm, float SlowDistanceCm,
                                                         bool bFullForm, float DeltaSeconds)
{
    const float Stop = bFullForm ? std::max(StopDistanceCm, 1.0f) : StopDistanceCm;
    // Keeps the slow band at least 1 cm deep, even when the settings put the slow distance inside
    // the stop distance.
    const float SlowEnd = std::max(Stop + 1.0f, SlowDistanceCm);
    // In the full form the search must also span the light and rejoin slow distances, since SlowAt
    // can be raised to either of them below.
    const float Reach =
        bFullForm
            ? std::max({SlowEnd, LookAheadCm, VehicleRecoveryRejoinSlowDistanceCm, TrafficLightQueueSlowDistanceCm})
            : std::max(SlowEnd, LookAheadCm);
    const bool bNormalFlow = TrafficFlowMode == EVertigyroTrafficFlowMode::Normal;
    const double LaneWidth = 0.16 * EffectiveTileSize;
    const auto IsRecovering = [](const FVertigyroVehicleTrafficState* State)
    { return State && (State->BypassSecondsLeft > 0.0f || State->RejoinSecondsLeft > 0.0f); };

    FillRuleVehicles();
    const std::vector<FVertigyroRuleVehicle>& Vehicles = RuleScratch.Vehicles;
    const double WidestRadius = IndexRuleVehicles(Vehicles, Reach);
    std::vector<int32>& Near = RuleScratch.Near;
    for (size_t Index = 0; Index < Vehicles.size(); ++Index)
    {
        const FVertigyroRuleVehicle& V = Vehicles[Index];
        const FVertigyroVehicleTrafficState* const S = V.State;
        // ApplyTrafficJamQueues sets this flag and has already slowed the vehicle behind its own
        // jam leader, so the flags must come from a jam pass run before this one.
        if (S && S->bQueuedInJam)
        {
            continue;
        }
        // The claimed vehicle itself is stopped outright, with no brake rate, whatever lies ahead
        // of it.
        if (S && S->bJamClaimed)
        {
            V.Agent->SetSpeedScale(0.0f);
            continue;
        }
        // In the full form, a vehicle passing an obstacle or committed to a junction must not be
        // slowed by whoever is in front.
        if (bFullForm && S && (S->BypassSecondsLeft > 0.0f || S->IntersectionCommitSeconds > 0.0f))
        {
            continue;
        }
        // Without a heading there is no ahead or aside to measure.
        if (V.Heading.IsZero())
        {
            continue;
        }
        const bool bRejoining = S && S->RejoinSecondsLeft > 0.0f;

        int32 Leader = -1;
        double LeaderAhead = 0.0;
        // A leader lies at most Reach ahead and the widest lane aside.
        const double WidestLane =
            std::max({LaneWidth + V.Radius + WidestRadius, static_cast<double>(VehicleRecoveryRejoinLaneWidthCm),
                      static_cast<double>(TrafficLightQueueLaneWidthCm)});
        // A point at most Reach ahead and WidestLane aside is no farther off than their sum. The
        // tests below drop the extra vehicles this brings in.
        RuleScratch.Grid.Gather(V.Location, Reach + WidestLane, Near);
        for (const int32 NearIndex : Near)
        {
            const size_t Other = static_cast<size_t>(NearIndex);
            const FVertigyroRuleVehicle& L = Vehicles[Other];
            const double Ahead = GetAheadDistance(V.Location, V.Heading, L.Location);
            // Skips the vehicle itself, anything level or behind, and anything no nearer than the
            // leader found so far; on a tie the first one gathered stays.
            if (Other == Index || Ahead <= 0.0 || Ahead > Reach || (Leader >= 0 && Ahead >= LeaderAhead))
            {
                continue;
            }
            // With a tile of 1000 and two radii of 100, the lane reaches 160 + 100 + 100 = 360 to
            // either side.
            double Width = LaneWidth + L.Radius + V.Radius;
            if (bRejoining || (bFullForm && IsRecovering(L.State)))
            {
                Width = std::max(Width, static_cast<double>(VehicleRecoveryRejoinLaneWidthCm));
            }
            if (bFullForm && L.State && IsHeldAtLight(*L.State))
            {
                Width = std::max(Width, static_cast<double>(TrafficLightQueueLaneWidthCm));
            }
            if (GetLateralDistance(V.Location, V.Heading, L.Location) <= Width)
            {
                Leader = static_cast<int32>(Other);
                LeaderAhead = Ahead;
            }
        }
        if (Leader < 0)
        {
            continue;
        }
        const FVertigyroVehicleTrafficState* const LeaderState = Vehicles[Leader].State;
        const bool bLeaderAtLight = bNormalFlow && LeaderState && IsHeldAtLight(*LeaderState) &&
                                    PlanarDot(V.Heading, Vehicles[Leader].Heading) >= SameWayCosine;
        const bool bRecovering = bFullForm && (bRejoining || IsRecovering(LeaderState));

        // From here the distances are only ever raised, first for a light and then for recovery.
        // SlowAt is kept at least 1 above each raised StopAt so that the band between them does
        // not vanish.
        float StopAt = bFullForm ? std::max(NormalVehicleMinimumFollowDistanceCm, Stop) : Stop;
        float SlowAt = SlowEnd;
        if (bLeaderAtLight)
        {
            StopAt = std::max({TrafficLightQueueStopDistanceCm, Stop, StopAt});
            SlowAt = std::max({TrafficLightQueueSlowDistanceCm, SlowEnd, StopAt + 1.0f});
        }
        if (bRecovering)
        {
            StopAt = std::max(VehicleRecoveryRejoinStopDistanceCm, StopAt);
            SlowAt = std::max({VehicleRecoveryRejoinSlowDistanceCm, SlowAt, StopAt + 1.0f});
        }

        float Scale = 1.0f;
        if (LeaderAhead <= StopAt)
        {
            Scale = bLeaderAtLight ? 0.0f : CreepSpeedScale;
        }
        else if (LeaderAhead < SlowAt)
        {
            // P runs from 0 at StopAt to 1 at SlowAt. With 400 and 1200 and a leader at 800, P is
            // 0.5: the simple form gives 0.56, a leader at a light 0.25, and the full form
            // otherwise about 0.61. Squaring brakes earlier and lets the scale approach zero
            // behind a light.
            const float P =
                std::clamp((static_cast<float>(LeaderAhead) - StopAt) / std::max(SlowAt - StopAt, 1.0f), 0.0f, 1.0f);
            Scale = !bFullForm       ? SimpleFloorSpeedScale + (1.0f - SimpleFloorSpeedScale) * P
                    : bLeaderAtLight ? P * P
                                     : std::max(std::pow(P, FullEaseExponent), FullFloorSpeedScale);
        }
        if (bFullForm)
        {
            const float Rate =
                bLeaderAtLight ? std::max(TrafficLightQueueBrakeRate, NormalTrafficBrakeRate) : NormalTrafficBrakeRate;
            V.Agent->ApplySlowDown(Scale, DeltaSeconds, Rate);
        }
        else
        {
            V.Agent->CapSpeedScale(Scale);
        }
        // Passing the hold back lets the next follower treat this vehicle as a leader at the
        // light, so the queue grows car by car. It is marked as soon as such a leader is found,
        // even while Scale is still 1.
        if (bNormalFlow && bLeaderAtLight)
        {
            MarkHeldAtLight(V.Agent);
        }
    }
}

// Eases each routed vehicle down as it nears the lane point of a bend, turn or junction. The scale
// falls from 1 at Reach to a floor at the point, and a vehicle past the point is left alone.
void AVertigyroTrafficSystemActor::ApplyIntersectionSlowDown(float DeltaSeconds)
{
    const double Reach = std::max(0.75 * EffectiveTileSize, static_cast<double>(VehicleIntersectionSlowDistanceCm));
    // Also keeps the division by Reach further down away from zero.
    if (Reach <= 1.0)
    {
        return;
    }
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        if (!IsValid(Vehicle) || !Vehicle->HasMoveTarget())
        {
            continue;
        }
        const auto Found = VehicleStates.find(Weak);
        if (Found != VehicleStates.end() && Found->second.BypassSecondsLeft > 0.0f)
        {
            continue;
        }
        const int32 Target = Vehicle->RouteTargetNode;
        const int32 Previous = Vehicle->RoutePreviousNode;
        if (!IsValidTrafficNode(RoadNodes, Target) || !IsValidTrafficNode(RoadNodes, Previous))
        {
            continue;
        }
        // The following node is optional: without it, only the target's road code can mark a turn.
        const int32 Following =
            IsValidTrafficNode(RoadNodes, Vehicle->RouteFollowingNode) ? Vehicle->RouteFollowingNode : -1;
        const FVertigyroTrafficNode& T = RoadNodes[Target];
        bool bTurning = IsBendRoadCode(T.BuildingCode);
        if (!bTurning && Following >= 0)
        {
            const FVector In = PlanarUnit(T.LocalPosition - RoadNodes[Previous].LocalPosition);
            const FVector Out = PlanarUnit(RoadNodes[Following].LocalPosition - T.LocalPosition);
            // A cosine of 0.94 is about 20 degrees, so smaller kinks count as straight on.
            // Coinciding nodes give a zero direction and are not taken as a turn.
            bTurning = !In.IsZero() && !Out.IsZero() && PlanarDot(In, Out) < TurningCosine;
        }
        if (!bTurning && !IsJunctionNode(T))
        {
            continue;
        }
        const FVector FromRef = GetLanePoint(RoadNodes, Previous, -1, Target, true);
        const FVector ToRef = GetLanePoint(RoadNodes, Target, Previous, Following, true);
        const FVector Location = Vehicle->GetActorLocation();
        FVector Along = PlanarUnit(ToRef - FromRef);
        // When both lane points coincide, the line from the vehicle to the point stands in for the
        // lane's direction.
        if (Along.IsZero())
        {
            Along = PlanarUnit(ToRef - Location);
        }
        if (Along.IsZero())
        {
            continue;
        }
        // Measured along the lane, so being off to one side does not add to the distance.
        const double Distance = PlanarDot(ToRef - Location, Along);
        if (Distance <= 0.0 || Distance > Reach)
        {
            continue;
        }
        const float Floor =
            std::clamp(bTurning ? VehicleIntersectionTurnSpeedScale : VehicleIntersectionCruiseSpeedScale, 0.0f, 1.0f);
        // With Reach 900, Distance 450 and a floor of 0.4, Ease is about 0.64 and the scale about
        // 0.78. The exponent below 1 leaves most of the slowing to the last stretch.
        const double Ease = std::pow(std::clamp(Distance / Reach, 0.0, 1.0), JunctionEaseExponent);
        Vehicle->ApplySlowDown(Floor + (1.0f - Floor) * static_cast<float>(Ease), DeltaSeconds,
                               VehicleIntersectionBrakeRate);
    }
}

// Stops vehicles that have the first player's pawn close in front of them. A look-ahead of zero or
// less switches the rule off.
void AVertigyroTrafficSystemActor::ApplyPlayerRoadBlock()
{
    const UWorld* const World = GetWorld();
    const APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    if (!IsValid(Pawn) || PlayerRoadBlockLookAheadCm <= 0.0f)
    {
        return;
    }
    const FVector Blocker = Pawn->GetActorLocation();
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        if (!IsValid(Vehicle))
        {
            continue;
        }
        const FVector Location = Vehicle->GetActorLocation();
        // The facing, not the velocity: a vehicle already standing still stays stopped.
        const FVector Facing = PlanarUnit(Vehicle->GetActorForwardVector());
        if (std::abs(Blocker.Z - Location.Z) > RoadBlockHeightCm || Facing.IsZero())
        {
            continue;
        }
        const double Ahead = GetAheadDistance(Location, Facing, Blocker);
        // The lane width is the full width, so 400 blocks only when the pawn is less than 200 to
        // either side. A pawn exactly level, at 0 ahead, still blocks.
        if (Ahead >= 0.0 && Ahead <= PlayerRoadBlockLookAheadCm &&
            GetLateralDistance(Location, Facing, Blocker) < 0.5 * PlayerRoadBlockLaneWidthCm)
        {
            Vehicle->SetSpeedScale(0.0f);
        }
    }
}
