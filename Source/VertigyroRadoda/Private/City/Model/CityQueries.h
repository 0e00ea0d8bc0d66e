#pragma once

#include "Core/CoreTypes.h"
#include "OriginalData/City/CityFile.h"

#include <algorithm>
#include <cmath>

#include <vector>

// Height queries on the city's model.

// The corner-height grid (129 x 129 height units) at fractional tile coordinates, blended
// bilinearly between the four corners around the point (indices clamped to 0..128), in centimetres
// with HeightScale per surface level. 0 for a grid of another size.
float SampleCornerHeightsBilinear(const std::vector<int16>& CornerGrid, double TileX, double TileY, float HeightScale);

// The height inside one tile at fractions (FractionX, FractionY), each clamped to 0..1, from its
// corners (x, y), (x + 1, y), (x + 1, y + 1) and (x, y + 1): planar on the two triangles either
// side of the split from corner (x, y) to corner (x + 1, y + 1), as the terrain mesh draws it.
// Inline: the ground sample runs for every moving thing every frame.
inline float InterpolateTileTriangle(float FractionX, float FractionY, float H00, float H10, float H11, float H01)
{
    const float Fx = std::clamp(FractionX, 0.0f, 1.0f);
    const float Fy = std::clamp(FractionY, 0.0f, 1.0f);
    if (Fx >= Fy)
    {
        return H00 + (H10 - H00) * Fx + (H11 - H10) * Fy;
    }
    return H00 + (H11 - H01) * Fx + (H01 - H00) * Fy;
}

// Building codes of roads on raised decks (traffic lifts their road nodes).
bool IsRaisedRoadTileCode(uint8 BuildingCode);

// Where a point of the city actor's space lies among the tiles: U, V are fractional tile
// coordinates (rows run towards -y) and X, Y the tile.
struct FCityTileCoordinates
{
    double U = 0.0;
    double V = 0.0;
    int32 X = 0;
    int32 Y = 0;
};

// False when the tile size is not above MinTileSize, the point is not finite or its tile lies
// outside the 128 x 128 tiles.
inline bool LocateCityTile(double LocalX, double LocalY, float TileSize, double MinTileSize, FCityTileCoordinates& Out)
{
    if (!(static_cast<double>(TileSize) > MinTileSize) || !std::isfinite(LocalX) || !std::isfinite(LocalY))
    {
        return false;
    }
    const double T = TileSize;
    const double Half = 0.5 * CityTilesPerSide * T;
    Out.U = (Half + LocalX) / T;
    Out.V = (Half - LocalY) / T;
    // The floor saturates, as the engine's does, so a point far outside the world stays outside
    // the city instead of wrapping into it; clamped first, truncation and one step give the floor.
    auto Floor = [](double F)
    {
        const double Clamped = std::clamp(F, -2.0, static_cast<double>(CityTilesPerSide + 1));
        const int32 Truncated = static_cast<int32>(Clamped);
        return Truncated > Clamped ? Truncated - 1 : Truncated;
    };
    Out.X = Floor(Out.U);
    Out.Y = Floor(Out.V);
    return Out.X >= 0 && Out.Y >= 0 && Out.X < CityTilesPerSide && Out.Y < CityTilesPerSide;
}
