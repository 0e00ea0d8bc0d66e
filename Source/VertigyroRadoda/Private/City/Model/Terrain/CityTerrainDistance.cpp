/*
 * Turns the tiles around a corner into a factor from 0 to 1 by a direct search. One template does
 * the search, and the exported functions differ in the test they hand it: not water, water, or
 * built. Water is read from the class map inside the city and from the ring outside, so a search
 * near the border crosses over without special handling.
 */
#include "City/Model/Terrain/CityTerrainDistance.h"

#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "OriginalData/City/CityFile.h"

#include <algorithm>

namespace
{
bool IsInCity(int32 X, int32 Y)
{
    return X >= 0 && X < CityTilesPerSide && Y >= 0 && Y < CityTilesPerSide;
}

// Scans the tiles around the corner for the nearest one that counts; the tiles touching the corner
// are at distance 0.
template <typename CountsType>
float CornerDistanceFactor(int32 CornerX, int32 CornerY, int32 Radius, CountsType&& Counts)
{
    const int32 R = std::max(Radius, 1);
    // R + 1 stands for nothing found; the final min turns it into R, hence a factor of 1.
    int32 Nearest = R + 1;
    for (int32 Y = CornerY - R - 1; Y <= CornerY + R && Nearest > 0; ++Y)
    {
        // A corner lies between two tiles: for corner 10, tiles 9 and 10 both give 0, and tiles 7
        // and 12 both give 2.
        const int32 DY = Y >= CornerY ? Y - CornerY : CornerY - 1 - Y;
        for (int32 X = CornerX - R - 1; X <= CornerX + R; ++X)
        {
            if (!Counts(X, Y))
            {
                continue;
            }
            const int32 DX = X >= CornerX ? X - CornerX : CornerX - 1 - X;
            // The larger axis distance counts, so diagonal neighbours are as near as straight
            // ones.
            Nearest = std::min(Nearest, std::max(std::max(DX, DY), 0));
            if (Nearest == 0)
            {
                break;
            }
        }
    }
    return static_cast<float>(std::min(Nearest, R)) / static_cast<float>(R);
}
} // namespace

bool IsWaterTileForTerrain(const FCityTerrainView& View, int32 X, int32 Y)
{
    if (IsInCity(X, Y))
    {
        const std::size_t Index = static_cast<std::size_t>(X + CityTilesPerSide * Y);
        // A tile past the end of a short class map is not water, so the land search counts it.
        return Index < View.ClassMap.size() && IsWaterTileClass(View.ClassMap[Index]);
    }
    const FCityMapExtensionRing* Ring = View.Ring;
    if (!Ring || Ring->ExtensionTiles <= 0 || Ring->Size <= CityTilesPerSide || !Ring->Contains(X, Y))
    {
        return false;
    }
    const int32 Index = Ring->TileIndex(X, Y);
    return Ring->WaterFlags[Index] != 0 || IsWaterTileClass(Ring->Classes[Index]);
}

float GetLandDistanceFactor(const FCityTerrainView& View, int32 CornerX, int32 CornerY, int32 Radius)
{
    return CornerDistanceFactor(CornerX, CornerY, Radius,
                                [&View](int32 X, int32 Y) { return !IsWaterTileForTerrain(View, X, Y); });
}

float GetWaterDistanceFactor(const FCityTerrainView& View, int32 CornerX, int32 CornerY, int32 Radius)
{
    return CornerDistanceFactor(CornerX, CornerY, Radius,
                                [&View](int32 X, int32 Y) { return IsWaterTileForTerrain(View, X, Y); });
}

float GetTerrainNoiseFade(const FCityTerrainView& View, int32 CornerX, int32 CornerY, int32 WaterFadeTiles,
                          int32 PadFadeTiles)
{
    const float WaterFactor = GetWaterDistanceFactor(View, CornerX, CornerY, WaterFadeTiles);
    const float BuiltFactor = CornerDistanceFactor(
        CornerX, CornerY, PadFadeTiles,
        [&View](int32 X, int32 Y)
        {
            // (-1, 1) would give the valid index of another tile, so IsInCity must be tested too.
            const std::size_t Index = static_cast<std::size_t>(X + CityTilesPerSide * Y);
            return IsInCity(X, Y) && Index < View.Tiles.size() && View.Tiles[Index].BuildingCode >= 14;
        });
    return std::min(WaterFactor, BuiltFactor);
}
