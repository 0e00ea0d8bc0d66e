#pragma once

#include "Core/CoreTypes.h"

// The original game's fixed rules about people and the city tiles they use.

// Side in tiles (1..4) of the square footprint of a building with this code.
int32 GetBuildingCodeClass(uint8 BuildingCode);
