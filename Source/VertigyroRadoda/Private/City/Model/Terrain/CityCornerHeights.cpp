/*
 * Turns the city's tiles into a grid of terrain corner heights. BuildCityCornerHeightGrid averages
 * the surface levels around each corner, lowers some corners on the sea floor, then lets ShapeTile
 * overwrite the corners of flat and sloped tiles. All passes work on one shared array and each
 * builds on the last, so their order decides the result.
 */
#include "City/Model/Terrain/CityCornerHeights.h"

#include "OriginalData/City/CityFile.h"

namespace
{
bool IsInCity(int32 X, int32 Y)
{
    return X >= 0 && X < CityTilesPerSide && Y >= 0 && Y < CityTilesPerSide;
}

// Building codes whose tiles are left out of the sea floor lowering.
bool KeepsSeaFloor(uint8 BuildingCode)
{
    return (BuildingCode >= 1 && BuildingCode <= 4) || (BuildingCode >= 6 && BuildingCode <= 13) ||
           BuildingCode == 213 || BuildingCode == 218 || BuildingCode == 248;
}

bool IsFlatBuildingCode(uint8 Code)
{
    return Code > 111 || Code == 13 || Code == 29 || Code == 30 || (Code >= 35 && Code <= 45) ||
           (Code >= 50 && Code <= 58) || Code == 67 || Code == 68;
}

// Water or a raised highway next to a road slope keeps the slope's averaged corners.
bool HasSlopeBlockingNeighbour(const std::vector<FCityTile>& Tiles, int32 X, int32 Y)
{
    // The block includes the tile itself, so a slope tile flagged as water is blocked too.
    for (int32 NY = Y - 1; NY <= Y + 1; ++NY)
    {
        for (int32 NX = X - 1; NX <= X + 1; ++NX)
        {
            if (!IsInCity(NX, NY))
            {
                continue;
            }
            const FCityTile& Neighbour = Tiles[NX + CityTilesPerSide * NY];
            if (Neighbour.bWater || (Neighbour.BuildingCode >= 73 && Neighbour.BuildingCode <= 89))
            {
                return true;
            }
        }
    }
    return false;
}

// The four corners of a tile, named by their offsets.
struct FTileCorners
{
    int32 C00;
    int32 C10;
    int32 C01;
    int32 C11;
};

// Neighbouring tiles share corners, so a later tile overwrites what an earlier one set. Tiles with
// a code not handled here leave their corners as they are.
void ShapeTile(std::vector<int32>& Heights, const std::vector<FCityTile>& Tiles, int32 X, int32 Y)
{
    const FCityTile& Tile = Tiles[X + CityTilesPerSide * Y];
    const uint8 Code = Tile.BuildingCode;
    const int32 Level = GetCityTileSurfaceLevel(Tile) * CityHeightUnitsPerLevel;
    const int32 Raised = Level + CityHeightUnitsPerLevel;
    const FTileCorners Corner{CityCornerIndex(X, Y), CityCornerIndex(X + 1, Y), CityCornerIndex(X, Y + 1),
                              CityCornerIndex(X + 1, Y + 1)};
    // Arguments go in the order (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1). Code 31 thus
    // raises the edge at the smaller y, 32 the one at the smaller x, 33 the larger y and 34 the
    // larger x.
    auto Set = [&Heights, &Corner](int32 H00, int32 H10, int32 H01, int32 H11)
    {
        Heights[Corner.C00] = H00;
        Heights[Corner.C10] = H10;
        Heights[Corner.C01] = H01;
        Heights[Corner.C11] = H11;
    };

    if (IsFlatBuildingCode(Code))
    {
        Set(Level, Level, Level, Level);
    }
    else if (Code >= 31 && Code <= 34)
    {
        if (HasSlopeBlockingNeighbour(Tiles, X, Y))
        {
            return;
        }
        switch (Code)
        {
        case 31:
            Set(Raised, Raised, Level, Level);
            break;
        case 32:
            Set(Raised, Level, Raised, Level);
            break;
        case 33:
            Set(Level, Level, Raised, Raised);
            break;
        default:
            Set(Level, Raised, Level, Raised);
            break;
        }
    }
    else if (Code == 63)
    {
        // Codes 63 to 66 build on a corner's current height, not on the tile's level, so changes
        // by earlier tiles carry on: a corner at 160 lifts two others to 192. The fourth corner is
        // left alone.
        Heights[Corner.C00] = Heights[Corner.C01] = Heights[Corner.C10] + CityHeightUnitsPerLevel;
    }
    else if (Code == 64)
    {
        Heights[Corner.C00] = Heights[Corner.C10] = Heights[Corner.C11] + CityHeightUnitsPerLevel;
    }
    else if (Code == 65)
    {
        Heights[Corner.C10] = Heights[Corner.C11] = Heights[Corner.C00] + CityHeightUnitsPerLevel;
    }
    else if (Code == 66)
    {
        Heights[Corner.C01] = Heights[Corner.C11] = Heights[Corner.C00] + CityHeightUnitsPerLevel;
    }
}
} // namespace

// Land at 4 under water at 6 gives 7, or 8 with terrain code 13 or 14.
int32 GetCityTileSurfaceLevel(const FCityTile& Tile)
{
    const bool bWaterAboveLand = Tile.bWater && Tile.WaterAltitude > Tile.LandAltitude;
    int32 Level = (bWaterAboveLand ? Tile.WaterAltitude : Tile.LandAltitude) + 1;
    if (Tile.TerrainCode == 13 || Tile.TerrainCode == 14)
    {
        ++Level;
    }
    return Level;
}

std::vector<int16> BuildCityCornerHeightGrid(const FCityFileData& City)
{
    const std::vector<FCityTile>& Tiles = City.Tiles;
    if (Tiles.size() != static_cast<std::size_t>(CityTileCount))
    {
        return {};
    }

    // Worked in 32 bits and stored modulo 2^16: the same as 16-bit arithmetic throughout, without
    // overflow on long chains of raised edges.
    std::vector<int32> Heights(CityCornerCount, 0);
    for (int32 J = 0; J < CityCornersPerSide; ++J)
    {
        for (int32 I = 0; I < CityCornersPerSide; ++I)
        {
            int32 Sum = 0;
            int32 Count = 0;
            for (int32 TY = J - 1; TY <= J; ++TY)
            {
                for (int32 TX = I - 1; TX <= I; ++TX)
                {
                    if (IsInCity(TX, TY))
                    {
                        Sum += GetCityTileSurfaceLevel(Tiles[TX + CityTilesPerSide * TY]) * CityHeightUnitsPerLevel;
                        ++Count;
                    }
                }
            }
            // Inner corners average four tiles, border corners two and the city's outermost
            // corners one, so Count is never 0. Levels 5, 5, 5 and 6 give 672 / 4 = 168.
            Heights[CityCornerIndex(I, J)] = Sum / Count;
        }
    }

    // Steps of two lower only corners with even coordinates, by a quarter of a level, which leaves
    // the sea floor uneven.
    for (int32 Y = 0; Y < CityTilesPerSide; Y += 2)
    {
        for (int32 X = 0; X < CityTilesPerSide; X += 2)
        {
            const FCityTile& Tile = Tiles[X + CityTilesPerSide * Y];
            if (Tile.TerrainCode > 15 && !KeepsSeaFloor(Tile.BuildingCode))
            {
                Heights[CityCornerIndex(X, Y)] -= 8;
            }
        }
    }

    // Runs last so that averaging and lowering cannot undo the shaped corners. The row order
    // matters: corner (1, 1) is reached by tiles (0, 0), (1, 0), (0, 1) and (1, 1) in turn, and
    // the last one to write it wins.
    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            ShapeTile(Heights, Tiles, X, Y);
        }
    }

    std::vector<int16> Grid(CityCornerCount);
    for (int32 Index = 0; Index < CityCornerCount; ++Index)
    {
        Grid[Index] = static_cast<int16>(Heights[Index]);
    }
    return Grid;
}
