#pragma once

#include "OriginalData/City/CityFile.h"

// Small hand-made cities in memory for the city model tests: 128 x 128 land tiles at one level,
// changed tile by tile.
inline FCityFileData MakeFlatCity(uint8 LandAltitude = 2)
{
    FCityFileData City;
    City.CityName = "TEST CITY";
    City.Tiles.resize(CityTileCount);
    for (FCityTile& Tile : City.Tiles)
    {
        Tile.LandAltitude = LandAltitude;
    }
    return City;
}

inline FCityTile& TileAt(FCityFileData& City, int32 X, int32 Y)
{
    return City.Tiles[X + CityTilesPerSide * Y];
}

// Water is terrain code 16 and above, as the reader sets the flag.
inline void MakeWaterTile(FCityTile& Tile, uint8 WaterAltitude)
{
    Tile.TerrainCode = 16;
    Tile.bWater = true;
    Tile.WaterAltitude = WaterAltitude;
}
