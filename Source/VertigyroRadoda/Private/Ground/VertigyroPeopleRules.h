#pragma once

#include "Core/CoreTypes.h"

// The original game's fixed rules about people and the city tiles they use.

// People tile class 1..13 of a building code (-1 is used by callers for outside the city).
int32 GetTileCodeCategory(uint8 BuildingCode);
// Side in tiles (1..4) of the square footprint of a building with this code.
int32 GetBuildingCodeClass(uint8 BuildingCode);
