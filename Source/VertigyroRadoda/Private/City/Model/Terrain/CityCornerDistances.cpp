/*
 * Answers how far a terrain corner is from land, water or built tiles, as a factor from 0 to 1.
 * The constructor counts water and built tiles into two prefix-sum tables over a padded square,
 * which are not changed afterwards. A query that Covers accepts goes to Factor, which grows a box
 * around the corner and asks CountIn for its contents. Other queries go to the free functions of
 * the same names.
 */
#include "City/Model/Terrain/CityCornerDistances.h"

#include "City/Model/Terrain/CityTerrainDistance.h"
#include "OriginalData/City/CityFile.h"

#include <algorithm>

namespace
{
// Tiles with building codes from here on count as built for the noise fade.
constexpr uint8 FirstBuiltBuildingCode = 14;
} // namespace

FCityCornerDistances::FCityCornerDistances(const FCityTerrainView& InView, int32 InMinCorner, int32 InMaxCorner)
    : View(InView), MinCorner(InMinCorner), MaxCorner(std::max(InMinCorner, InMaxCorner))
{
    // A scan of radius r from corner c reads tiles c - r - 1 .. c + r.
    FirstTile = MinCorner - (MaxRadius + 1);
    // FirstTile and Side must be set before Fill, which sizes and walks the tables by them.
    // Corners 0 to 128 give FirstTile -9 and Side 146, so tiles -9 to 136.
    Side = MaxCorner + MaxRadius - FirstTile + 1;
    Fill(Water, [this](int32 X, int32 Y) { return IsWaterTileForTerrain(View, X, Y); });
    Fill(Built,
         [this](int32 X, int32 Y)
         {
             // The padding reaches outside the city, where X or Y may be negative and Index
             // meaningless; the bounds tests come first, so it is not used there.
             const std::size_t Index = static_cast<std::size_t>(X + CityTilesPerSide * Y);
             return X >= 0 && X < CityTilesPerSide && Y >= 0 && Y < CityTilesPerSide && Index < View.Tiles.size() &&
                    View.Tiles[Index].BuildingCode >= FirstBuiltBuildingCode;
         });
}

template <typename CountsType> void FCityCornerDistances::Fill(FTileCounts& Counts, CountsType&& IsCounted)
{
    const std::size_t Stride = static_cast<std::size_t>(Side) + 1;
    // The extra first row and column stay 0, so CountIn needs no special case for boxes that start
    // at the square's edge.
    Counts.Sums.assign(Stride * Stride, 0);
    for (int32 J = 0; J < Side; ++J)
    {
        int32 RowSum = 0;
        for (int32 I = 0; I < Side; ++I)
        {
            RowSum += IsCounted(FirstTile + I, FirstTile + J) ? 1 : 0;
            // The count above plus this row's running sum gives the count of the whole rectangle
            // from the square's first tile to this one.
            Counts.Sums[(J + 1) * Stride + I + 1] = Counts.Sums[J * Stride + I + 1] + RowSum;
        }
    }
}

// Takes the rectangle up to the far corner, subtracts the strips above and to the left, and adds
// back the part subtracted twice. Bounds are inclusive and must lie inside the padded square,
// since nothing is checked here.
int32 FCityCornerDistances::FTileCounts::CountIn(const FCityCornerDistances& Square, int32 MinX, int32 MinY, int32 MaxX,
                                                 int32 MaxY) const
{
    const std::size_t Stride = static_cast<std::size_t>(Square.Side) + 1;
    const std::size_t X0 = static_cast<std::size_t>(MinX - Square.FirstTile);
    const std::size_t Y0 = static_cast<std::size_t>(MinY - Square.FirstTile);
    const std::size_t X1 = static_cast<std::size_t>(MaxX - Square.FirstTile) + 1;
    const std::size_t Y1 = static_cast<std::size_t>(MaxY - Square.FirstTile) + 1;
    return Sums[Y1 * Stride + X1] - Sums[Y0 * Stride + X1] - Sums[Y1 * Stride + X0] + Sums[Y0 * Stride + X0];
}

bool FCityCornerDistances::Covers(int32 CornerX, int32 CornerY, int32 Radius) const
{
    return Radius <= MaxRadius && CornerX >= MinCorner && CornerX <= MaxCorner && CornerY >= MinCorner &&
           CornerY <= MaxCorner;
}

// Returns the nearest distance divided by the radius: with R 4, a hit at distance 2 gives 0.5.
// Without a hit Nearest stays 5, is cut to 4 and gives 1.
float FCityCornerDistances::Factor(const FTileCounts& Counts, bool bCountOthers, int32 CornerX, int32 CornerY,
                                   int32 Radius) const
{
    // A radius of 0 or less is handled as 1, which also keeps the division valid.
    const int32 R = std::max(Radius, 1);
    int32 Nearest = R + 1;
    // The tiles within distance d of a corner are those of the box from c - 1 - d to c + d.
    for (int32 Distance = 0; Distance <= R; ++Distance)
    {
        const int32 MinX = CornerX - 1 - Distance;
        const int32 MinY = CornerY - 1 - Distance;
        const int32 MaxX = CornerX + Distance;
        const int32 MaxY = CornerY + Distance;
        const int32 Inside = Counts.CountIn(*this, MinX, MinY, MaxX, MaxY);
        // Land has no table of its own: it is the box's area less its water tiles, so a box of 4
        // tiles with 3 of water holds 1 of land.
        const int32 Found = bCountOthers ? (MaxX - MinX + 1) * (MaxY - MinY + 1) - Inside : Inside;
        if (Found > 0)
        {
            Nearest = Distance;
            break;
        }
    }
    return static_cast<float>(std::min(Nearest, R)) / static_cast<float>(R);
}

float FCityCornerDistances::GetLandDistanceFactor(int32 CornerX, int32 CornerY, int32 Radius) const
{
    if (!Covers(CornerX, CornerY, Radius))
    {
        // The :: is needed because the member function hides the free function of the same name.
        return ::GetLandDistanceFactor(View, CornerX, CornerY, Radius);
    }
    return Factor(Water, true, CornerX, CornerY, Radius);
}

float FCityCornerDistances::GetWaterDistanceFactor(int32 CornerX, int32 CornerY, int32 Radius) const
{
    if (!Covers(CornerX, CornerY, Radius))
    {
        return ::GetWaterDistanceFactor(View, CornerX, CornerY, Radius);
    }
    return Factor(Water, false, CornerX, CornerY, Radius);
}

float FCityCornerDistances::GetTerrainNoiseFade(int32 CornerX, int32 CornerY, int32 WaterFadeTiles,
                                                int32 PadFadeTiles) const
{
    if (!Covers(CornerX, CornerY, std::max(WaterFadeTiles, PadFadeTiles)))
    {
        return ::GetTerrainNoiseFade(View, CornerX, CornerY, WaterFadeTiles, PadFadeTiles);
    }
    // The stronger fade wins: 0.5 from water and 0.25 from buildings give 0.25.
    return std::min(Factor(Water, false, CornerX, CornerY, WaterFadeTiles),
                    Factor(Built, false, CornerX, CornerY, PadFadeTiles));
}
