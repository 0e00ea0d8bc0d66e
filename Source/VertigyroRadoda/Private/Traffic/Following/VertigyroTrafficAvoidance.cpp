// Vehicles steering round rioters and people lying in the road, and pedestrians stepping aside
// from cars.
#include "Traffic/Types/TrafficLiveAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Following/TrafficVehicleHeading.h"
#include "Traffic/Routes/TrafficPlanarMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A car slower than this share of the traffic's speed is reckoned at it, so a car that has just
// stopped still counts as coming.
constexpr double SlowestThreatSpeedShare = 0.35;
constexpr double ThreatWidthTileFraction = 0.14;
// How much more stepping off the road weighs than stepping out of the car's line.
constexpr double RoadEscapeWeight = 1.5;

// Positive degrees turn from +X towards +Y, so (1, 0) turned by 90 becomes (0, 1). Length is kept
// and Z is dropped.
FVector RotatePlanar(const FVector& Direction, double Degrees)
{
    const double Radians = Degrees * 3.14159265358979323846 / 180.0;
    const double Cos = std::cos(Radians);
    const double Sin = std::sin(Radians);
    return FVector(Direction.X * Cos - Direction.Y * Sin, Direction.X * Sin + Direction.Y * Cos, 0.0);
}

// The first obstacle in the strip ahead along Direction; -1 for none.
int32 FindObstacleAhead(const std::vector<FVector>& Obstacles, const FVector& From, const FVector& Direction,
                        double Length, double HalfWidth)
{
    // First means first in the list, not nearest. The callers only need to know whether the strip
    // is blocked.
    for (size_t Index = 0; Index < Obstacles.size(); ++Index)
    {
        const double Ahead = GetAheadDistance(From, Direction, Obstacles[Index]);
        if (Ahead >= 0.0 && Ahead <= Length && GetLateralDistance(From, Direction, Obstacles[Index]) <= HalfWidth)
        {
            return static_cast<int32>(Index);
        }
    }
    return -1;
}
} // namespace

// Gathers the obstacles once, then checks each moving vehicle against them. A blocked vehicle is
// slowed and, if a free side direction exists, given a short detour.
void AVertigyroTrafficSystemActor::ApplyRioterAvoidance(float DeltaSeconds)
{
    if (RioterAvoidanceLookAheadCm <= 0.0f || PedestrianAgents.empty())
    {
        return;
    }
    // The scratch list is shared and keeps its storage between uses, so it must be cleared before
    // it is filled.
    std::vector<FVector>& Obstacles = RuleScratch.Obstacles;
    Obstacles.clear();
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        const AVertigyroGroundAgent* const Person = Weak.Get();
        if (IsLiveAgent(Person) && (Person->IsRioterWithMissionEvent() || Person->IsKnockedDown()))
        {
            Obstacles.push_back(Person->GetActorLocation());
        }
    }
    if (Obstacles.empty())
    {
        return;
    }
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : VehicleAgents)
    {
        AVertigyroGroundAgent* const Vehicle = Weak.Get();
        if (!IsLiveAgent(Vehicle) || !Vehicle->HasMoveTarget() || IsHeldByTrafficJam(Vehicle))
        {
            continue;
        }
        const FVector Location = Vehicle->GetActorLocation();
        const auto PlanarSquared = [](const FVector& V) { return V.X * V.X + V.Y * V.Y; };
        FVector Direction(Vehicle->Velocity.X, Vehicle->Velocity.Y, 0.0);
        // Below 1 cm/s the velocity gives no dependable direction, so the move target is used, and
        // the facing when the target is closer than 1 cm.
        if (PlanarSquared(Direction) < 1.0)
        {
            const FVector ToTarget = Vehicle->MoveTarget - Location;
            const FVector Forward = Vehicle->GetActorForwardVector();
            Direction = PlanarSquared(ToTarget) >= 1.0 ? FVector(ToTarget.X, ToTarget.Y, 0.0)
                                                       : FVector(Forward.X, Forward.Y, 0.0);
        }
        // Guards the division below; a facing that points straight up or down has no planar part.
        if (PlanarSquared(Direction) <= 1e-8)
        {
            continue;
        }
        Direction /= std::sqrt(PlanarSquared(Direction));
        // Half the width of the strip that must be free: the vehicle's own radius, at least 1 cm,
        // plus the clearance on either side.
        const double Clear =
            std::max(static_cast<double>(Vehicle->GetCapsuleRadius()), 1.0) + RioterAvoidanceClearanceCm;

        if (FindObstacleAhead(Obstacles, Location, Direction, RioterAvoidanceLookAheadCm, Clear) >= 0)
        {
            Vehicle->ApplySlowDown(RioterAvoidanceSpeedScale, DeltaSeconds, NormalTrafficBrakeRate);
            // Widens the angle evenly to both sides and takes the first free one. Steps of 15
            // degrees would be tried as +15, -15, +30, -30. If no direction is free, the vehicle
            // only slows down.
            for (int32 Step = 1; Step <= RioterAvoidanceSteerSteps; ++Step)
            {
                const double Angle = Step * static_cast<double>(RioterAvoidanceSteerStepDegrees);
                const FVector Left = RotatePlanar(Direction, Angle);
                const FVector Right = RotatePlanar(Direction, -Angle);
                const bool bLeftFree = FindObstacleAhead(Obstacles, Location, Left, RioterAvoidanceStepCm, Clear) < 0;
                if (bLeftFree || FindObstacleAhead(Obstacles, Location, Right, RioterAvoidanceStepCm, Clear) < 0)
                {
                    Vehicle->SetAvoidanceSteer(Location + (bLeftFree ? Left : Right) * RioterAvoidanceStepCm,
                                               RioterAvoidanceStepDurationSeconds, RioterAvoidanceSpeedScale);
                    break;
                }
            }
            // A blocked vehicle must not reach the route check below, or it could skip a node
            // while still swerving.
            continue;
        }
        // Past a detour, the vehicle takes its next node rather than turning back for this one.
        if (Vehicle->SteerSeconds <= 0.0f && PlanarDot(Vehicle->MoveTarget - Location, Direction) < 0.0)
        {
            AdvanceAgentRoute(Vehicle, RoadNodes);
        }
    }
}

// Finds for each person the car that would reach them soonest, then picks one of the two sidesteps
// across the person's own path, weighing the way off the road against the way out of the car's
// line.
void AVertigyroTrafficSystemActor::ApplyPedestrianCarEscape()
{
    if (PedestrianAgents.empty() || VehicleAgents.empty())
    {
        return;
    }
    // The vehicle list must be filled before it is indexed. The grid returns positions in that
    // list, so it must not change until the loop over persons ends.
    FillRuleVehicles();
    const std::vector<FVertigyroRuleVehicle>& Vehicles = RuleScratch.Vehicles;
    const double LookAhead = std::max(static_cast<double>(PedestrianCarLookAheadCm), 1.0);
    const double SlowestSpeed = SlowestThreatSpeedShare * VehicleSpeedCmPerSec;
    const double ThreatWidth = ThreatWidthTileFraction * EffectiveTileSize;
    const double WidestRadius = IndexRuleVehicles(Vehicles, LookAhead);
    std::vector<int32>& Near = RuleScratch.Near;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Person = Weak.Get();
        if (!IsValid(Person))
        {
            continue;
        }
        const FVector Location = Person->GetActorLocation();
        const float PersonRadius = Person->GetCapsuleRadius();
        double BestTime = std::numeric_limits<double>::infinity();
        FVector Escape = FVector::ZeroVector;
        // A threat has the person at most LookAhead ahead and its strip's width aside.
        RuleScratch.Grid.Gather(Location, LookAhead + ThreatWidth + WidestRadius + PersonRadius, Near);
        for (const int32 CarIndex : Near)
        {
            const FVertigyroRuleVehicle& Car = Vehicles[CarIndex];
            if (Car.Heading.IsZero())
            {
                continue;
            }
            const double Ahead = GetAheadDistance(Car.Location, Car.Heading, Location);
            // Kept signed to tell the sides apart. For a car heading along (1, 0) and a person at
            // Y +50 from it, Side is 50 and the escape is (0, 1), further away on the same side.
            const double Side =
                (Location.Y - Car.Location.Y) * Car.Heading.X - (Location.X - Car.Location.X) * Car.Heading.Y;
            if (Ahead <= 0.0 || Ahead > LookAhead || std::abs(Side) > ThreatWidth + Car.Radius + PersonRadius)
            {
                continue;
            }
            // The floor keeps the time finite for a standing car. With a traffic speed of 1000, a
            // stopped car 700 cm away counts as 2 seconds off.
            const double Time = Ahead / std::max(Car.Agent->Velocity.Size2D(), SlowestSpeed);
            if (Time < BestTime)
            {
                BestTime = Time;
                Escape = FVector(-Car.Heading.Y, Car.Heading.X, 0.0) * (Side >= 0.0 ? 1.0 : -1.0);
            }
        }
        if (Escape.IsZero())
        {
            continue;
        }
        // A person with no target, or already standing on it, is judged by velocity and then by
        // facing.
        FVector Own = Person->HasMoveTarget() ? PlanarUnit(Person->MoveTarget - Location) : FVector::ZeroVector;
        if (Own.IsZero())
        {
            Own = GetVehicleHeading(*Person);
        }
        if (Own.IsZero())
        {
            continue;
        }
        // Both choices are square to the person's path, so the sidestep neither drives them on nor
        // turns them back.
        const FVector Candidates[2] = {FVector(-Own.Y, Own.X, 0.0), FVector(Own.Y, -Own.X, 0.0)};
        FVector AwayFromRoad;
        const bool bRoad = GetDirectionAwayFromRoad(Person, AwayFromRoad);
        // With the road's edge towards (0, 1), the car's escape towards (0, -1) and a path along
        // (1, 0), the candidates score 1.5 - 1 = 0.5 and -0.5, so leaving the road wins.
        const auto Score = [&](const FVector& Candidate) {
            return (bRoad ? RoadEscapeWeight * PlanarDot(AwayFromRoad, Candidate) : 0.0) + PlanarDot(Escape, Candidate);
        };
        // The second candidate must score strictly higher, so a tie always gives the same side.
        const FVector& Winner = Score(Candidates[1]) > Score(Candidates[0]) ? Candidates[1] : Candidates[0];
        Person->SetGuidanceOffset(Winner * PedestrianRoadEscapeDistanceCm, PedestrianAvoidanceDurationSeconds,
                                  PedestrianAvoidanceSpeedMultiplier);
    }
}
