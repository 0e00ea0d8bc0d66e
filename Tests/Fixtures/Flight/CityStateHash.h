#pragma once

#include "Core/CoreTypes.h"

#include <ostream>

class UWorld;

// The live state of the city, one hash a part, so that a difference names where it lies. Only what
// the simulation computes counts: agents, parked helicopters and effect pools count by their
// contents, not by their names or spawn order, which differ between a played and a loaded world.
struct FCityStateHash
{
    // Every helicopter's flight state and pose, the player's first.
    uint64 Helicopters = 0;
    // The director's block, the session clock, the hose and the medevac hand-offs.
    uint64 Missions = 0;
    // The traffic's random draws and timers (those its record keeps).
    uint64 Traffic = 0;
    // The ambient vehicles' random stream, timers and vehicles.
    uint64 Ambient = 0;
    // Every ground agent's pose, motion, behaviour and traffic fields.
    uint64 Agents = 0;
    // Every effect pool's slots and counters.
    uint64 Particles = 0;
    // The player's pilot on foot.
    uint64 Pilot = 0;
    // The time of day.
    uint64 Hour = 0;

    bool operator==(const FCityStateHash&) const = default;
    // The first part, in the order above, that differs from Other; null when none does.
    const char* FirstDifferingPart(const FCityStateHash& Other) const;
};

void PrintTo(const FCityStateHash& Hash, std::ostream* Out);

FCityStateHash HashCityState(const UWorld& World);
