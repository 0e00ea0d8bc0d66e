#pragma once

#include "Core/CoreTypes.h"
#include "OriginalData/Images/QuorlImage.h"

#include <string>

// Square tiles cut from a decoded image laid out as an atlas of tile rows.

// The atlas layout of the city and hangar art.
inline constexpr int32 AtlasTileSize = 32;
inline constexpr int32 AtlasTileColumns = 8;

// Tile row 0 is the whole tile row nearest the image's last row, and later tile rows move towards
// row 0; the rows left over after the whole tile rows, at the image's end, are never used. For a
// composite image, whose rows are stored reversed, that is the order of the file. OutTile is only
// written on success.
bool ExtractAtlasTile(const FQuorlImage& Image, int32 TileIndex, FQuorlImage& OutTile, std::string& OutError,
                      int32 TileSize = AtlasTileSize, int32 Columns = AtlasTileColumns);
