#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <vector>

// A node of the road graph (one per road tile) or of the pedestrian graph (one per building).
struct FVertigyroTrafficNode
{
    FVector LocalPosition = FVector::ZeroVector;
    FVector WorldPosition = FVector::ZeroVector;
    // For a pedestrian node, the first tile of the footprint.
    int32 TileX = 0;
    int32 TileY = 0;
    uint8 BuildingCode = 0;
    int32 PeopleTileClass = -1;
    int32 FootprintSide = 1;
    int32 JitterMode = 0;
    // Road nodes only, one way: two joining pieces each list the other.
    std::vector<int32> Links;
};
