#include "City/Model/CityQueries.h"

#include "City/Model/CityCornerHeights.h"
#include "Core/Math/MathUtility.h"
#include "OriginalData/CityFile.h"

#include <algorithm>
#include <cmath>

float SampleCornerHeightsBilinear(const std::vector<int16>& CornerGrid, double TileX, double TileY,
                                  float HeightScale)
{
    if (CornerGrid.size() != static_cast<std::size_t>(CityCornerCount))
    {
        return 0.0f;
    }
    const double FloorX = std::floor(TileX);
    const double FloorY = std::floor(TileY);
    constexpr double Last = CityCornersPerSide - 1;
    const int32 X0 = static_cast<int32>(std::clamp(FloorX, 0.0, Last));
    const int32 X1 = static_cast<int32>(std::clamp(FloorX + 1.0, 0.0, Last));
    const int32 Y0 = static_cast<int32>(std::clamp(FloorY, 0.0, Last));
    const int32 Y1 = static_cast<int32>(std::clamp(FloorY + 1.0, 0.0, Last));
    const float A = static_cast<float>(std::clamp(TileX - FloorX, 0.0, 1.0));
    const float B = static_cast<float>(std::clamp(TileY - FloorY, 0.0, 1.0));
    auto Height = [&CornerGrid, HeightScale](int32 I, int32 J)
    { return static_cast<float>(CornerGrid[I + CityCornersPerSide * J]) * HeightScale * 0.03125f; };
    const float Top = Height(X0, Y0) + (Height(X1, Y0) - Height(X0, Y0)) * A;
    const float Bottom = Height(X0, Y1) + (Height(X1, Y1) - Height(X0, Y1)) * A;
    return Top + (Bottom - Top) * B;
}

float InterpolateTileTriangle(float FractionX, float FractionY, float H00, float H10, float H11, float H01)
{
    const float Fx = std::clamp(FractionX, 0.0f, 1.0f);
    const float Fy = std::clamp(FractionY, 0.0f, 1.0f);
    if (Fx >= Fy)
    {
        return H00 + (H10 - H00) * Fx + (H11 - H10) * Fy;
    }
    return H00 + (H11 - H01) * Fx + (H01 - H00) * Fy;
}

bool IsRaisedRoadTileCode(uint8 BuildingCode)
{
    return BuildingCode >= 73 && BuildingCode <= 89;
}

bool LocateCityTile(double LocalX, double LocalY, float TileSize, double MinTileSize, FCityTileCoordinates& Out)
{
    if (!(static_cast<double>(TileSize) > MinTileSize) || !std::isfinite(LocalX) || !std::isfinite(LocalY))
    {
        return false;
    }
    const double T = TileSize;
    const double Half = 0.5 * CityTilesPerSide * T;
    Out.U = (Half + LocalX) / T;
    Out.V = (Half - LocalY) / T;
    // The engine's floor saturates, so a point far outside the world stays outside the city.
    Out.X = FMath::FloorToInt(Out.U);
    Out.Y = FMath::FloorToInt(Out.V);
    return Out.X >= 0 && Out.Y >= 0 && Out.X < CityTilesPerSide && Out.Y < CityTilesPerSide;
}
