/*
 * Blends terrain corner heights at a fractional tile position and tells raised road codes from the
 * rest.
 */
#include "City/Model/CityQueries.h"

#include "City/Model/Terrain/CityCornerHeights.h"

#include <algorithm>
#include <cmath>

float SampleCornerHeightsBilinear(const std::vector<int16>& CornerGrid, double TileX, double TileY, float HeightScale)
{
    if (CornerGrid.size() != static_cast<std::size_t>(CityCornerCount))
    {
        return 0.0f;
    }
    const double FloorX = std::floor(TileX);
    const double FloorY = std::floor(TileY);
    constexpr double Last = CityCornersPerSide - 1;
    // Clamped while still a double, because converting an out-of-range double to int32 is
    // undefined.
    const int32 X0 = static_cast<int32>(std::clamp(FloorX, 0.0, Last));
    const int32 X1 = static_cast<int32>(std::clamp(FloorX + 1.0, 0.0, Last));
    const int32 Y0 = static_cast<int32>(std::clamp(FloorY, 0.0, Last));
    const int32 Y1 = static_cast<int32>(std::clamp(FloorY + 1.0, 0.0, Last));
    // Off the grid both indices meet on the border corner, so the fraction has no effect: TileX
    // -0.5 gives X0 = X1 = 0 and A = 0.5.
    const float A = static_cast<float>(std::clamp(TileX - FloorX, 0.0, 1.0));
    const float B = static_cast<float>(std::clamp(TileY - FloorY, 0.0, 1.0));
    // 0.03125 is 1/32, one over the units per level: 64 units at HeightScale 100 give 200.
    auto Height = [&CornerGrid, HeightScale](int32 I, int32 J)
    { return static_cast<float>(CornerGrid[I + CityCornersPerSide * J]) * HeightScale * 0.03125f; };
    const float Top = Height(X0, Y0) + (Height(X1, Y0) - Height(X0, Y0)) * A;
    const float Bottom = Height(X0, Y1) + (Height(X1, Y1) - Height(X0, Y1)) * A;
    return Top + (Bottom - Top) * B;
}

bool IsRaisedRoadTileCode(uint8 BuildingCode)
{
    return BuildingCode >= 73 && BuildingCode <= 89;
}
