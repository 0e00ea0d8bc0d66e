#pragma once

#include "City/Model/Terrain/CityTerrainDistance.h"
#include "Core/CoreTypes.h"

#include <vector>

// The corner distance factors of CityTerrainDistance (to land, to water, to built tiles) for every
// corner of a square at once. The corner scans look at up to (2r + 2)^2 tiles per corner; here
// each kind of tile is counted once into prefix sums, and a corner tries the boxes of distance
// 0, 1, .. r with one lookup each. The results are those of the scans, value for value.
class FCityCornerDistances
{
public:
    // The radius the square is padded for; larger radii fall back to the scans.
    static constexpr int32 MaxRadius = 8;

    // Corners (MinCorner .. MaxCorner) on both axes.
    FCityCornerDistances(const FCityTerrainView& View, int32 MinCorner, int32 MaxCorner);

    float GetLandDistanceFactor(int32 CornerX, int32 CornerY, int32 Radius) const;
    float GetWaterDistanceFactor(int32 CornerX, int32 CornerY, int32 Radius) const;
    float GetTerrainNoiseFade(int32 CornerX, int32 CornerY, int32 WaterFadeTiles, int32 PadFadeTiles) const;

private:
    // Prefix sums of one kind of tile over the padded square.
    struct FTileCounts
    {
        std::vector<int32> Sums;
        int32 CountIn(const FCityCornerDistances& Square, int32 MinX, int32 MinY, int32 MaxX, int32 MaxY) const;
    };

    template <typename CountsType> void Fill(FTileCounts& Counts, CountsType&& IsCounted);
    bool Covers(int32 CornerX, int32 CornerY, int32 Radius) const;
    float Factor(const FTileCounts& Counts, bool bCountOthers, int32 CornerX, int32 CornerY, int32 Radius) const;

    FCityTerrainView View;
    int32 MinCorner = 0;
    int32 MaxCorner = 0;
    // The tiles of the padded square: FirstTile .. FirstTile + Side - 1 on both axes.
    int32 FirstTile = 0;
    int32 Side = 0;
    FTileCounts Water;
    FTileCounts Built;
};
