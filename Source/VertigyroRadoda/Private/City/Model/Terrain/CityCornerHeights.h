#pragma once

#include "Core/CoreTypes.h"

#include <vector>

struct FCityFileData;
struct FCityTile;

// The corner-height grid: 129 x 129 signed 16-bit heights at corner (i, j) = i + 129 j, corner
// (x, y) being the corner of tile (x, y) with the smaller coordinates. 32 height units make one
// surface level.

inline constexpr int32 CityCornersPerSide = 129;
inline constexpr int32 CityCornerCount = CityCornersPerSide * CityCornersPerSide;
inline constexpr int32 CityHeightUnitsPerLevel = 32;

constexpr int32 CityCornerIndex(int32 I, int32 J)
{
    return I + CityCornersPerSide * J;
}

// The tile's surface level: its water altitude where it is water above the land, else its land
// altitude; plus 1, and 1 more on terrain codes 13 and 14.
int32 GetCityTileSurfaceLevel(const FCityTile& Tile);

// Averaged tile levels, the sea floor lowered, flat building tiles and road slopes set, in the
// original's row order. Empty when the city does not hold 128 x 128 tiles.
std::vector<int16> BuildCityCornerHeightGrid(const FCityFileData& City);
