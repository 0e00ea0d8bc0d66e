#pragma once

#include "Core/CoreTypes.h"

#include <vector>

struct FCityFileData;

// Power lines run on tiles with building codes 14 to 28. Connection bits: 1 = the tile at y - 1,
// 2 = x + 1, 4 = y + 1, 8 = x - 1.
inline constexpr uint8 PowerLineNorth = 1;
inline constexpr uint8 PowerLineEast = 2;
inline constexpr uint8 PowerLineSouth = 4;
inline constexpr uint8 PowerLineWest = 8;

// The directions a power-line code connects to; 0 for codes that are no power line.
uint8 GetPowerLineConnectionMask(uint8 Code);

// The tile's code as the pylon lookup reads it: the building code, except that the sloped power
// lines (16 to 19) turn to run along their connections and fall with the ground. CornerGrid is
// the 129 x 129 corner-height grid; the tile must lie in the city.
uint8 ComputePowerLineCode(const FCityFileData& City, const std::vector<int16>& CornerGrid, int32 X, int32 Y);
