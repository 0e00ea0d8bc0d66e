#pragma once

#include "Core/CoreTypes.h"

// One flame of the fire simulation. Offsets are 16.16 original units from the centre of the flame's
// tile; Height is measured up from the building's burnable surface. The field order is the saved order.
struct FVertigyroMissionFlame
{
    bool bActive = false;
    int32 Face = 0;      // 2 +Z side, 4 -Z side, 8 +X side, 16 -X side, 0 a one-tile building
    int32 BurnTimer = 0; // 16.16 seconds left on the current storey
    int32 Strength = 0;  // what water must take away
    int32 OffsetX = 0;
    int32 Height = 0;
    int32 OffsetZ = 0;
    int32 StoreysLeft = 0;
    int32 StoreyHeight = 0;   // 16.16 units climbed per storey
    int32 PulseTimer = 32768; // 16.16 seconds to the next smoke pulse (0.5)
    int32 Reserved[3] = {0, 0, 0};
    int32 TileX = 0;
    int32 TileY = 0;
    int32 bHasHeight = 0; // 1 when the roof lies above the ground
    int32 BuildingFireIndex = -1;
    int32 EventId = -1;

    bool operator==(const FVertigyroMissionFlame&) const = default;
};

// A building with flames on it.
struct FVertigyroBuildingFire
{
    bool bActive = false;
    int32 TileX = -1;
    int32 TileY = -1;
    int32 FlameCount = 0;
    bool bRooftopEventStarted = false;

    bool operator==(const FVertigyroBuildingFire&) const = default;
};
