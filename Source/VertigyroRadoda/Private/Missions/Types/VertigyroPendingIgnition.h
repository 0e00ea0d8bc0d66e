#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// A firebomb or a burning wreck whose fuse runs before it may set its tile alight.
struct FVertigyroPendingIgnition
{
    FVector Location = FVector::ZeroVector;
    int32 TileX = -1;
    int32 TileY = -1;
    float FuseSeconds = 60.0f;
    float PuffSeconds = 0.0f;
    int32 EventId = -1;
};
