#pragma once

#include "Core/CoreTypes.h"

#include <vector>

struct FCityTerrainView;

// How far each city corner lies from land, which fades the water waves out towards the shore
// (the water material and the game-side wave height both read it).

inline constexpr int32 MinShoreRampTiles = 1;
inline constexpr int32 MaxShoreRampTiles = 8;

// 129 x 129 factors, corner (i, j) at i + 129 j: 0 at a corner touching land (a tile that is not
// water in the city or its ring), 1 at ShoreRampTiles or more tiles from land. The radius is
// clamped to 1..8.
std::vector<float> BuildShoreFactors(const FCityTerrainView& View, int32 ShoreRampTiles);
