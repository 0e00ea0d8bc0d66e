/*
 * Holds what a station unit carries from tick to tick: its vehicle and people, its target, route
 * and timers. The actors and the marker are held weakly, so a unit does not keep them alive and
 * their pointers can turn null.
 */
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AVertigyroGroundAgent;
class UVertigyroDispatchMarkerComponent;

enum class EVertigyroDispatchUnitState : uint8
{
    Free = 0,
    EnRoute = 1,
    Chasing = 2,
    OnScene = 3,
    Returning = 4,
};

inline constexpr int32 StationUnitSlotsPerKind = 5;

// One of a station kind's unit slots; a new one is free.
struct FVertigyroStationUnit
{
    TWeakObjectPtr<AVertigyroGroundAgent> Vehicle;
    EVertigyroDispatchUnitState State = EVertigyroDispatchUnitState::Free;
    // In the tile, station and event fields -1 means none.
    int32 TargetTileX = -1;
    int32 TargetTileY = -1;
    int32 HomeTileX = -1;
    int32 HomeTileY = -1;
    int32 StationIndex = -1;
    float SceneSecondsLeft = 0.0f;
    float ActionSecondsLeft = 0.0f;
    float SpraySecondsLeft = 0.0f;
    // Road node indices of the current route.
    std::vector<int32> Path;
    // Must be set together with Path; after a tunnel it is 1, past the exit node put in front.
    int32 PathIndex = 0;
    int32 EventId = -1;
    int32 SceneTileX = -1;
    int32 SceneTileY = -1;
    FVector FirePoint = FVector::ZeroVector;
    uint8 bHasFire = 0;
    uint8 bSceneActionDone = 0;
    TWeakObjectPtr<AVertigyroGroundAgent> Officer;
    uint8 bOfficerOut = 0;
    TWeakObjectPtr<AVertigyroGroundAgent> Paramedic;
    TWeakObjectPtr<UVertigyroDispatchMarkerComponent> Marker;
    int32 MarkerTileX = -1;
    int32 MarkerTileY = -1;
};
