#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

class AVertigyroTrafficSystemActor;

// Where the craft goes to visit a building by its code: the tile of that code nearest to From
// (horizontally; the first in row order on ties), grown along its row and column while the code
// holds, and the midpoint of the centres of the grown extent's corners (the nearest tile's centre
// when a corner has none). False when no tile with a position carries the code.
bool FindNearestBuildingTarget(const AVertigyroTrafficSystemActor& Traffic, int32 BuildingCode, const FVector& From,
                               FVector& OutTarget);
