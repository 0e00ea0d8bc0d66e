#pragma once

#include "Core/CoreTypes.h"

// The rules a traffic tick ran, one bit each, so the rule set of each mode can be seen from outside.
enum class EVertigyroTrafficTickRule : uint32
{
    TrafficJamQueues = 1u << 0,
    TrafficLights = 1u << 1,
    FullFollowing = 1u << 2,
    SimpleFollowing = 1u << 3,
    PlayerRoadBlock = 1u << 4,
    IntersectionSlowDown = 1u << 5,
    VehicleContacts = 1u << 6,
    BlockedVehicleRecovery = 1u << 7,
    LaneGuidance = 1u << 8,
    RioterAvoidance = 1u << 9,
    PedestrianCarEscape = 1u << 10,
    Knockdowns = 1u << 11,
    PursuitCheck = 1u << 12,
    Horns = 1u << 13,
};
