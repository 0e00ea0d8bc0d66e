#pragma once

#include "Core/CoreTypes.h"
#include "Traffic/Types/VertigyroStationSite.h"

// Where one station unit out on the road stands and where it is heading; the cockpit map draws it.
struct FVertigyroActiveUnitTile
{
    EVertigyroStationKind Kind = EVertigyroStationKind::Fire;
    int32 Slot = 0;
    int32 TileX = -1; // the tile of the unit's vehicle
    int32 TileY = -1;
    int32 TargetTileX = -1; // -1: no target
    int32 TargetTileY = -1;
};
