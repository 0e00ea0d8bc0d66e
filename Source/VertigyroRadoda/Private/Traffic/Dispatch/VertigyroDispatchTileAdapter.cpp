/*
 * Lets dispatch rules ask about tiles and routes without knowing the traffic actor: captureless
 * functions receive it as an untyped context and cast it back.
 */
#include "Traffic/Dispatch/VertigyroDispatchTileAdapter.h"

#include "Traffic/VertigyroTrafficSystemActor.h"

#include <vector>

uint8 FVertigyroDispatchTileAdapter::GetTileBuildingCode(int32 TileX, int32 TileY) const
{
    // An adapter with no query set answers code 0, and likewise no route below.
    return TileCodeQuery ? TileCodeQuery(Context, TileX, TileY) : 0;
}

bool FVertigyroDispatchTileAdapter::HasRoadRoute(const FIntPoint& StartTile, const FIntPoint& GoalTile) const
{
    return RouteQuery ? RouteQuery(Context, StartTile, GoalTile) : false;
}

FVertigyroDispatchTileAdapter MakeDispatchTileAdapter(const AVertigyroTrafficSystemActor& Traffic)
{
    FVertigyroDispatchTileAdapter Adapter;
    // Only the address is kept, so the adapter must not be used after the actor is gone.
    Adapter.Context = &Traffic;
    Adapter.TileCodeQuery = [](const void* Context, int32 TileX, int32 TileY) -> uint8
    { return static_cast<const AVertigyroTrafficSystemActor*>(Context)->GetTileBuildingCode(TileX, TileY); };
    Adapter.RouteQuery = [](const void* Context, const FIntPoint& StartTile, const FIntPoint& GoalTile)
    {
        // Only the answer is wanted. One path buffer for every test, so a dispatch that tries many
        // sites allocates once.
        thread_local std::vector<int32> Path;
        return static_cast<const AVertigyroTrafficSystemActor*>(Context)->FindRoadRoute(StartTile, GoalTile, Path);
    };
    return Adapter;
}
