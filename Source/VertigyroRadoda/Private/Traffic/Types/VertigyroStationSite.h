#pragma once

#include "Core/CoreTypes.h"

enum class EVertigyroStationKind : uint8
{
    Fire = 0,
    Police = 1,
    Hospital = 2,
};

inline constexpr int32 StationKindCount = 3;

// A station building with the road tile where its units start and end.
struct FVertigyroStationSite
{
    uint8 Kind = 0;
    int32 CentreX = 0;
    int32 CentreY = 0;
    int32 RoadTileX = 0;
    int32 RoadTileY = 0;
    // 0 towards y - 1, 1 towards x + 1, 2 towards y + 1, 3 towards x - 1.
    int32 Side = 0;
    // A site with a unit out is not chosen again.
    int32 UnitsOut = 0;
};
