#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Name.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

// The names a saved game's restore will bring into the world, known before any record is applied:
// the helicopters' saved identities and the traffic record's people and vehicles with their
// mission events. Records that refer to others by name are checked against these, not against
// the fresh city that stands while the checks run.
struct FVertigyroRestoredNames
{
    std::unordered_set<FName> Helicopters;
    // Each ground agent's mission event, -1 for none.
    std::unordered_map<FName, int32> AgentEvents;

    // A saved name matches only a name already in the name table, as a restore's lookups do.
    bool HasHelicopter(const std::string& Text) const;
    // Null when no agent of the record goes by the name.
    const int32* FindAgentEvent(const std::string& Text) const;
};
