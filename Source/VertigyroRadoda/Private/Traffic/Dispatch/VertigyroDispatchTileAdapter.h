#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

class AVertigyroTrafficSystemActor;

// What the unit dispatch's tile searches may ask of the city, through a context and two plain
// callbacks, so the searches never need the traffic actor itself.
struct FVertigyroDispatchTileAdapter
{
    using FTileCodeQuery = uint8 (*)(const void* Context, int32 TileX, int32 TileY);
    using FRouteQuery = bool (*)(const void* Context, const FIntPoint& StartTile, const FIntPoint& GoalTile);

    const void* Context = nullptr;
    FTileCodeQuery TileCodeQuery = nullptr;
    FRouteQuery RouteQuery = nullptr;

    // 0 without a callback.
    uint8 GetTileBuildingCode(int32 TileX, int32 TileY) const;
    // False without a callback.
    bool HasRoadRoute(const FIntPoint& StartTile, const FIntPoint& GoalTile) const;
};

// Answers from the traffic actor's building code grid and its road route search.
FVertigyroDispatchTileAdapter MakeDispatchTileAdapter(const AVertigyroTrafficSystemActor& Traffic);
