#pragma once

#include "Core/CoreTypes.h"

// How many burning flames stand on one tile.
struct FVertigyroFlameTileCount
{
    int32 X = 0;
    int32 Y = 0;
    int32 Count = 0;
};
