/*
 * Holds vehicles in front of red junctions and lets them go on green. Each call first walks
 * VehicleAgents, works out the light for each vehicle's approach from world time, and either
 * releases the vehicle or adds it to LightQueueEntries. The entries are then sorted into one queue
 * per approach, and each vehicle gets a hold point one slot behind the one ahead, with braking
 * that grows as it closes in. No light state is stored, so the phase follows from the clock and
 * the tile alone.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Grid/TrafficRoadCodes.h"
#include "World/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace
{
// A red light lets through a vehicle already this close to its stop line.
constexpr double RedLightCommitDistanceCm = 90.0;
// Keeps the division by the phase length away from zero.
constexpr float ShortestLightPhaseSeconds = 0.5f;
// How sharply a queued vehicle brakes as it nears its slot.
constexpr float QueueSlowDownExponent = 1.45f;

double PlanarDot(const FVector& A, const FVector& B)
{
    return A.X * B.X + A.Y * B.Y;
}
} // namespace

void AVertigyroTrafficSystemActor::ApplyTrafficLights(float DeltaSeconds)
{
    const float Stop = std::max(TrafficLightStopDistanceCm, 1.0f);
    // Stays at least 1 above Stop, whatever the settings say.
    const float Slow = std::max(TrafficLightSlowDistanceCm, Stop + 1.0f);
    const float Spacing = std::max(TrafficLightQueueSlotSpacingCm, NormalVehicleMinimumFollowDistanceCm);
    // Lasts at least two ticks, so a hold doesn't lapse before the next call renews it.
    const float HoldSeconds = std::max(2.0f * DeltaSeconds, VehicleLaneGuidanceDurationSeconds);
    const float QueueSlow = std::max(1.5f * Spacing, Slow);
    // Far enough for a queue of several vehicles: with a spacing of 600 and a stop distance of
    // 300, at least 5100.
    const float Reach = std::max({TrafficLightQueueSlowDistanceCm, Slow, 8.0f * Spacing + Stop});
    const double Phase = std::max(TrafficLightPhaseSeconds, ShortestLightPhaseSeconds);

    const UWorld* const World = GetWorld();
    // World time stands still while the game is paused, and so do the lights.
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    // With a phase of 8 seconds, second 20 falls in phase 2. Only whether the sum with the stagger
    // is odd matters later.
    const int64 PhaseIndex = static_cast<int64>(std::floor(Now / Phase));

    const int32 NodeCount = static_cast<int32>(RoadNodes.size());
    const auto IsJunction = [this, NodeCount](int32 Node)
    {
        if (Node < 0 || Node >= NodeCount)
        {
            return false;
        }
        const FVertigyroTrafficNode& N = RoadNodes[Node];
        // Either more than two links or more than two connection bits in the road code makes a
        // junction.
        return N.Links.size() > 2 || std::popcount(static_cast<unsigned>(GetRoadConnectionBits(N.BuildingCode))) > 2;
    };

    LightQueueEntries.clear();
    for (int32 Index = 0; Index < static_cast<int32>(VehicleAgents.size()); ++Index)
    {
        AVertigyroGroundAgent* const Vehicle = VehicleAgents[Index].Get();
        if (!Vehicle || Vehicle->IsActorBeingDestroyed() || !Vehicle->HasMoveTarget())
        {
            continue;
        }
        const auto Found = VehicleStates.find(VehicleAgents[Index]);
        // Vehicles in a jam are left alone here, neither held nor released.
        if (Found != VehicleStates.end() && (Found->second.bJamClaimed || Found->second.bQueuedInJam))
        {
            continue;
        }
        const int32 Previous = Vehicle->RoutePreviousNode;
        if (Previous < 0 || Previous >= NodeCount)
        {
            continue;
        }
        // A vehicle leaving a junction is let go and not tested against the next light, even when
        // its target is a junction too.
        if (IsJunction(Previous))
        {
            ReleaseFromLight(Vehicle);
            continue;
        }
        const int32 Junction = Vehicle->RouteTargetNode;
        if (!IsJunction(Junction))
        {
            continue;
        }
        const FVector StopReference = GetLanePoint(RoadNodes, Junction, Previous, -1, true);
        const FVector FromReference = GetLanePoint(RoadNodes, Previous, -1, Junction, true);
        const FVector Location = Vehicle->GetActorLocation();
        // Measured along the lane between the two nodes, so all vehicles of an approach share one
        // axis. If both points coincide, the vehicle's own line to the stop point is used.
        FVector Direction = (StopReference - FromReference).GetSafeNormal2D();
        if (Direction.IsZero())
        {
            Direction = (StopReference - Location).GetSafeNormal2D();
            if (Direction.IsZero())
            {
                continue;
            }
        }
        // Signed: it turns negative once the vehicle has passed the stop point, which then counts
        // as committed.
        const double Distance = PlanarDot(StopReference - Location, Direction);
        if (Distance > Reach)
        {
            continue;
        }
        const FVertigyroTrafficNode& J = RoadNodes[Junction];
        const FVertigyroTrafficNode& P = RoadNodes[Previous];
        // Both factors are odd, so junctions one tile apart along either axis get opposite phases.
        // Tile (3, 2) gives 113, tile (4, 2) gives 130.
        const int64 Stagger = bStaggerTrafficLightPhases ? std::llabs(17ll * J.TileX + 31ll * J.TileY) : 0;
        const bool bAlongX = std::abs(J.TileX - P.TileX) >= std::abs(J.TileY - P.TileY);
        const bool bOddPhase = ((PhaseIndex + Stagger) & 1) != 0;
        // Exactly one axis is red at a time: an odd sum stops traffic along X, an even one stops
        // traffic along Y. Phase 2 with stagger 113 makes 115, so X waits.
        const bool bRed = bOddPhase == bAlongX;
        if (bRed && Distance > RedLightCommitDistanceCm)
        {
            LightQueueEntries.push_back(
                {Vehicle, Junction, Previous, StopReference, Direction, static_cast<float>(Distance), Index});
        }
        else
        {
            ReleaseFromLight(Vehicle);
        }
    }

    // Sorted by approach, then nearest first: each run of one approach is its queue.
    std::sort(LightQueueEntries.begin(), LightQueueEntries.end(),
              [](const FVertigyroLightQueueEntry& A, const FVertigyroLightQueueEntry& B)
              {
                  if (A.JunctionNode != B.JunctionNode)
                  {
                      return A.JunctionNode < B.JunctionNode;
                  }
                  if (A.PreviousNode != B.PreviousNode)
                  {
                      return A.PreviousNode < B.PreviousNode;
                  }
                  if (A.DistanceCm != B.DistanceCm)
                  {
                      return A.DistanceCm < B.DistanceCm;
                  }
                  // Breaks ties by list position, so vehicles at equal distance don't swap slots
                  // between sorts while the list is unchanged.
                  return A.ListIndex < B.ListIndex;
              });
    int32 Slot = 0;
    for (size_t Index = 0; Index < LightQueueEntries.size(); ++Index)
    {
        const FVertigyroLightQueueEntry& Entry = LightQueueEntries[Index];
        if (Index > 0 && (LightQueueEntries[Index - 1].JunctionNode != Entry.JunctionNode ||
                          LightQueueEntries[Index - 1].PreviousNode != Entry.PreviousNode))
        {
            Slot = 0;
        }
        // With a stop distance of 300 and a spacing of 600, the slots lie 300, 900 and 1500 before
        // the stop point.
        const FVector HoldPoint =
            Entry.StopReference - Entry.ApproachDirection * (Stop + static_cast<double>(Slot) * Spacing);
        ++Slot;
        MarkHeldAtLight(Entry.Vehicle);
        Entry.Vehicle->SetHoldPoint(HoldPoint, HoldSeconds, 0.0f);
        const double Remaining = PlanarDot(HoldPoint - Entry.Vehicle->GetActorLocation(), Entry.ApproachDirection);
        float Scale = 1.0f;
        // At or past its slot the vehicle is told to stop fully; it is not sent back.
        if (Remaining <= 0.0)
        {
            Scale = 0.0f;
        }
        else if (Remaining < QueueSlow)
        {
            const float Fraction = std::clamp(static_cast<float>(Remaining) / std::max(QueueSlow, 1.0f), 0.0f, 1.0f);
            // Halfway through the slow-down range the scale is about 0.37, below the 0.5 of a
            // linear ramp.
            Scale = std::pow(Fraction, QueueSlowDownExponent);
        }
        Entry.Vehicle->ApplySlowDown(Scale, DeltaSeconds, NormalTrafficBrakeRate);
    }
}
