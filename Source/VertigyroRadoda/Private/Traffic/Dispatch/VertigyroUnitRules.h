#pragma once

#include "Core/CoreTypes.h"
#include "World/Actor.h"

// What the dispatch, the unit step and the scene actions share.

// The answers of DispatchStationUnit, which the helicopter turns into its messages.
enum class EVertigyroDispatchResult : int32
{
    OffTheMap = -1,
    NoUnitAvailable = 0,
    Unreachable = 2,
    Sent = 4,
};

// How far round a tile a unit looks for the road it drives to or starts from.
inline constexpr int32 DispatchRoadReach = 4;
// A pursuit target counts as near below this tile distance.
inline constexpr int32 PursuitTargetTileDistance = 3;
// The pull-over request code of a police unit.
inline constexpr int32 PolicePullOverCode = 285;

inline bool IsLiveUnitAgent(const AActor* Agent)
{
    return IsValid(Agent) && !Agent->IsActorBeingDestroyed();
}
