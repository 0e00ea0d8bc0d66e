#pragma once

#include "Core/CoreTypes.h"

#include <span>

struct FCityMapExtensionRing;
struct FCityTile;

// Distances from a corner to the nearest land, water or built tile, in the city and its ring,
// as factors from 0 (the corner touches such a tile) to 1 (Radius tiles or more away). The terrain
// and water build uses them for the shore ramp and to fade the detail noise.
struct FCityTerrainView
{
    std::span<const FCityTile> Tiles;
    std::span<const uint8> ClassMap;
    const FCityMapExtensionRing* Ring = nullptr;
};

// In the city: a class code below 10. Outside: a water tile of the ring; false beyond it.
bool IsWaterTileForTerrain(const FCityTerrainView& View, int32 X, int32 Y);

// A radius below 1 is taken as 1.
float GetLandDistanceFactor(const FCityTerrainView& View, int32 CornerX, int32 CornerY, int32 Radius);
float GetWaterDistanceFactor(const FCityTerrainView& View, int32 CornerX, int32 CornerY, int32 Radius);

// The smaller of the water distance and the distance to built city tiles (building code 14 or
// more; tiles outside the city never count), each over its own radius.
float GetTerrainNoiseFade(const FCityTerrainView& View, int32 CornerX, int32 CornerY, int32 WaterFadeTiles,
                          int32 PadFadeTiles);
