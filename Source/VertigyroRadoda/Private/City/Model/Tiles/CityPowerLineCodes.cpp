/*
 * Looks up which sides a power-line code connects to, and re-aims the four sloped codes to suit
 * their surroundings. The second function uses the first to count neighbours that link back to the
 * tile, picks the axis with more links, then picks the direction of fall from the corner heights.
 * City and grid are only read, so the order in which tiles are processed does not matter.
 */
#include "City/Model/Tiles/CityPowerLineCodes.h"

#include "City/Model/Terrain/CityCornerHeights.h"
#include "OriginalData/City/CityFile.h"

#include <algorithm>

uint8 GetPowerLineConnectionMask(uint8 Code)
{
    switch (Code)
    {
    case 14:
    case 17:
    case 19:
        return 10;
    case 15:
    case 16:
    case 18:
        return 5;
    case 20:
        return 12;
    case 21:
        return 6;
    case 22:
        return 3;
    case 23:
        return 9;
    case 24:
        return 13;
    case 25:
        return 14;
    case 26:
        return 7;
    case 27:
        return 11;
    case 28:
        return 15;
    default:
        return 0;
    }
}

uint8 ComputePowerLineCode(const FCityFileData& City, const std::vector<int16>& CornerGrid, int32 X, int32 Y)
{
    const uint8 Code = City.Tiles[X + CityTilesPerSide * Y].BuildingCode;
    if (Code < 16 || Code > 19)
    {
        return Code;
    }
    struct FNeighbour
    {
        int32 Dx;
        int32 Dy;
        uint8 Opposite;
        bool bAlongY;
    };
    // A neighbour counts only if its own mask points back at this tile, so the one at y - 1 is
    // tested for its south bit.
    static constexpr FNeighbour Neighbours[] = {{0, -1, PowerLineSouth, true},
                                                {1, 0, PowerLineWest, false},
                                                {0, 1, PowerLineNorth, true},
                                                {-1, 0, PowerLineEast, false}};
    int32 AlongY = 0;
    int32 AlongX = 0;
    for (const FNeighbour& N : Neighbours)
    {
        const int32 Nx = X + N.Dx;
        const int32 Ny = Y + N.Dy;
        if (Nx < 0 || Ny < 0 || Nx >= CityTilesPerSide || Ny >= CityTilesPerSide ||
            (GetPowerLineConnectionMask(City.Tiles[Nx + CityTilesPerSide * Ny].BuildingCode) & N.Opposite) == 0)
        {
            continue;
        }
        ++(N.bAlongY ? AlongY : AlongX);
    }
    // A tie, including no links at all, keeps the axis of the stored code.
    const bool bRunsAlongY = AlongY != AlongX ? AlongY > AlongX : (Code == 16 || Code == 18);

    auto Corner = [&CornerGrid](int32 I, int32 J) -> int32
    {
        // A grid of another size reads as height 0, so the ground counts as level and only the
        // axis can change.
        if (CornerGrid.size() != static_cast<std::size_t>(CityCornerCount))
        {
            return 0;
        }
        const int32 Last = CityCornersPerSide - 1;
        return CornerGrid[CityCornerIndex(std::min(I, Last), std::min(J, Last))];
    };
    const int32 H00 = Corner(X, Y);
    const int32 H10 = Corner(X + 1, Y);
    const int32 H01 = Corner(X, Y + 1);
    const int32 H11 = Corner(X + 1, Y + 1);
    if (bRunsAlongY)
    {
        // Compares the edge at y with the edge at y + 1: corners 100, 100 against 50, 50 give 200
        // > 100 and code 16, the reverse gives 18.
        if (H00 + H10 == H01 + H11)
        {
            return (Code == 16 || Code == 18) ? Code : 16;
        }
        return H00 + H10 > H01 + H11 ? 16 : 18;
    }
    if (H00 + H01 == H10 + H11)
    {
        return (Code == 17 || Code == 19) ? Code : 17;
    }
    return H00 + H01 > H10 + H11 ? 17 : 19;
}
