#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Traffic/Following/TrafficNeighbourGrid.h"

#include <vector>

class AVertigyroGroundAgent;
struct FVertigyroVehicleTrafficState;

// One live vehicle as the pairwise rules of one tick see it.
struct FVertigyroRuleVehicle
{
    AVertigyroGroundAgent* Agent = nullptr;
    // Null for a vehicle without a traffic state, which counts as free.
    FVertigyroVehicleTrafficState* State = nullptr;
    FVector Location = FVector::ZeroVector;
    FVector Heading = FVector::ZeroVector;
    float Radius = 0.0f;
    int32 Leader = -1;
    float LeaderAhead = 0.0f;
    uint8 bClaimed = 0;
    uint8 bAffected = 0;
    // Leader and LeaderAhead hold the jam's answer.
    uint8 bLeaderFound = 0;
};

// Refilled by each rule of the tick; kept on the actor so a full city runs its rules without
// allocating.
struct FVertigyroTrafficRuleScratch
{
    std::vector<FVertigyroRuleVehicle> Vehicles;
    // The jam walk: the queue, and the vehicles near the one it is at.
    std::vector<int32> Followers;
    std::vector<int32> Walk;
    std::vector<FVector> Obstacles;
    // The pairwise rules' neighbour search: the points bucketed, and the indices one query gathered.
    std::vector<FVector> Points;
    FTrafficNeighbourGrid Grid;
    std::vector<int32> Near;
    // The contact pass: one vehicle's partners still to test, in list order, and the vehicles a
    // contact has moved off the places the grid holds.
    std::vector<int32> ContactPartners;
    std::vector<uint8> bMovedSinceIndexed;
    std::vector<int32> MovedSinceIndexed;
};
