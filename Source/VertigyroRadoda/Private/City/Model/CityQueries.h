#pragma once

#include "Core/CoreTypes.h"

#include <vector>

// Height queries on the city's model.

// The corner-height grid (129 x 129 height units) at fractional tile coordinates, blended
// bilinearly between the four corners around the point (indices clamped to 0..128), in centimetres
// with HeightScale per surface level. 0 for a grid of another size.
float SampleCornerHeightsBilinear(const std::vector<int16>& CornerGrid, double TileX, double TileY,
                                  float HeightScale);
