/*
 * Picks a point to fly to for a building code by scanning the traffic system's tile table. One
 * pass finds the nearest matching tile, a second step widens it to the building's extent, and the
 * corners give the middle. OutTarget is written only on success.
 */
#include "Flight/Controls/VertigyroBuildingTarget.h"

#include "Traffic/VertigyroTrafficSystemActor.h"

#include <limits>

namespace
{
constexpr int32 TilesPerSide = 128;
constexpr int32 LastTile = TilesPerSide - 1;
} // namespace

bool FindNearestBuildingTarget(const AVertigyroTrafficSystemActor& Traffic, int32 BuildingCode, const FVector& From,
                               FVector& OutTarget)
{
    const std::vector<uint8>& Codes = Traffic.TileBuildingCodes;
    // The range test comes before the narrowing to uint8, where 261 would turn into 5. The size
    // test keeps every later index inside the table.
    if (BuildingCode < 0 || BuildingCode > 255 || Codes.size() != static_cast<std::size_t>(TilesPerSide * TilesPerSide))
    {
        return false;
    }
    // Tiles are stored row by row: tile (3, 2) is at 3 + 2 * 128 = 259.
    const auto CodeAt = [&Codes](int32 X, int32 Y) { return Codes[static_cast<std::size_t>(X + Y * TilesPerSide)]; };
    const uint8 Code = static_cast<uint8>(BuildingCode);
    int32 NearestX = -1;
    int32 NearestY = -1;
    FVector NearestCentre;
    double NearestDistanceSquared = std::numeric_limits<double>::infinity();
    for (int32 Y = 0; Y < TilesPerSide; ++Y)
    {
        for (int32 X = 0; X < TilesPerSide; ++X)
        {
            FVector Centre;
            if (CodeAt(X, Y) != Code || !Traffic.TileToWorld(X, Y, Centre))
            {
                continue;
            }
            const double DX = Centre.X - From.X;
            const double DY = Centre.Y - From.Y;
            const double DistanceSquared = DX * DX + DY * DY;
            if (DistanceSquared < NearestDistanceSquared)
            {
                NearestDistanceSquared = DistanceSquared;
                NearestX = X;
                NearestY = Y;
                NearestCentre = Centre;
            }
        }
    }
    if (NearestX < 0)
    {
        return false;
    }
    // If the nearest tile is (10, 20) and the code runs to column 12 and row 22, the corners
    // become (10, 20) and (12, 22), and the target is the centre of tile (11, 21). Touching
    // buildings with the same code count as one extent.
    int32 Left = NearestX;
    int32 Right = NearestX;
    int32 Top = NearestY;
    int32 Bottom = NearestY;
    while (Left > 0 && CodeAt(Left - 1, NearestY) == Code)
    {
        --Left;
    }
    while (Right < LastTile && CodeAt(Right + 1, NearestY) == Code)
    {
        ++Right;
    }
    while (Top > 0 && CodeAt(NearestX, Top - 1) == Code)
    {
        --Top;
    }
    while (Bottom < LastTile && CodeAt(NearestX, Bottom + 1) == Code)
    {
        ++Bottom;
    }
    FVector TopLeft;
    FVector BottomRight;
    OutTarget = Traffic.TileToWorld(Left, Top, TopLeft) && Traffic.TileToWorld(Right, Bottom, BottomRight)
                    ? (TopLeft + BottomRight) * 0.5
                    : NearestCentre;
    return true;
}
