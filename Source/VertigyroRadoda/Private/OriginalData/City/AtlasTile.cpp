/*
 * Copies one square tile out of an atlas image, counting tiles from left to right and from the
 * last stored row of tiles upwards.
 */
#include "OriginalData/City/AtlasTile.h"

#include "Core/Strings/Printf.h"

#include <algorithm>

bool ExtractAtlasTile(const FQuorlImage& Image, int32 TileIndex, FQuorlImage& OutTile, std::string& OutError,
                      int32 TileSize, int32 Columns)
{
    if (TileSize < 1 || Columns < 1)
    {
        OutError = "Atlas tile size and column count must be positive.";
        return false;
    }
    // Whole rows only: height 100 with size 32 gives 3, and the last 4 pixel rows are ignored.
    const int64 TileRows = Image.Height / TileSize;
    const bool bImageHoldsTiles =
        static_cast<int64>(Image.Width) >= static_cast<int64>(TileSize) * Columns && Image.Height >= TileSize &&
        static_cast<int64>(Image.Pixels.size()) == static_cast<int64>(Image.Width) * Image.Height;
    if (!bImageHoldsTiles || TileIndex < 0 || TileIndex >= static_cast<int64>(Columns) * TileRows)
    {
        OutError = Printf("Cannot extract atlas tile %d from %dx%d image with tile size %d and %d columns.", TileIndex,
                          Image.Width, Image.Height, TileSize, Columns);
        return false;
    }

    const int64 TileRow = TileIndex / Columns;
    const int64 TileColumn = TileIndex % Columns;
    // With size 32, 2 columns and 3 tile rows, tile 3 is row 1, column 1, and starts at pixel row
    // 32 * (3 - 1 - 1) = 32, column 32.
    const int64 FirstImageRow = TileSize * (TileRows - TileRow - 1);
    const int64 FirstImageColumn = TileSize * TileColumn;
    FQuorlImage Tile;
    Tile.Width = TileSize;
    Tile.Height = TileSize;
    Tile.Pixels.resize(static_cast<std::size_t>(static_cast<int64>(TileSize) * TileSize));
    for (int64 Row = 0; Row < TileSize; ++Row)
    {
        const auto Source = Image.Pixels.begin() + (FirstImageRow + Row) * Image.Width + FirstImageColumn;
        std::copy(Source, Source + TileSize, Tile.Pixels.begin() + Row * TileSize);
    }
    // Assigned last, so a failure leaves OutTile unchanged and it may even be the source image.
    OutTile = std::move(Tile);
    return true;
}
