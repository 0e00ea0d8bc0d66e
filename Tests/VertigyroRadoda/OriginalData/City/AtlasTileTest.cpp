/*
 * Cuts square tiles out of atlas images and compares them with crops taken directly from the
 * source pixels. Tiles are numbered left to right, starting in the lowest whole tile row and going
 * up, while image rows are stored top first. One test goes through a decoded bitmap file to tie
 * that numbering to the file's row order, and the last one covers the layouts that must be
 * refused.
 */
#include "OriginalData/City/AtlasTile.h"

#include "OriginalData/Images/QuorlCompositeBitmap.h"

#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"

#include <gtest/gtest.h>

namespace
{
// Each pixel names its place: red = row, green = column low byte, blue = column high byte.
FQuorlImage MakeCoordinateImage(int32 Width, int32 Height)
{
    FQuorlImage Image;
    Image.Width = Width;
    Image.Height = Height;
    for (int32 Row = 0; Row < Height; ++Row)
    {
        for (int32 Column = 0; Column < Width; ++Column)
        {
            // Row and column are cut to bytes, so positions stay distinct up to 256 rows and 65536
            // columns. The images built here are within that.
            Image.Pixels.emplace_back(static_cast<uint8>(Row), static_cast<uint8>(Column),
                                      static_cast<uint8>(Column >> 8));
        }
    }
    return Image;
}

// The part of Image at (FirstRow, FirstColumn) of Size x Size pixels.
std::vector<FColor> Crop(const FQuorlImage& Image, int32 FirstRow, int32 FirstColumn, int32 Size)
{
    std::vector<FColor> Pixels;
    for (int32 Row = FirstRow; Row < FirstRow + Size; ++Row)
    {
        for (int32 Column = FirstColumn; Column < FirstColumn + Size; ++Column)
        {
            // Pixels lie row by row from the top. Nothing checks the bounds, so the requested
            // square must lie inside the image.
            Pixels.push_back(Image.Pixels[Row * Image.Width + Column]);
        }
    }
    return Pixels;
}
} // namespace

TEST(AtlasTile, CountsTileRowsUpFromTheLastWholeTileRow)
{
    // 100 rows hold three 32-pixel tile rows; rows 96 to 99 are left over and never used.
    const FQuorlImage Image = MakeCoordinateImage(256, 100);
    // The first row is (100 / 32 - 1 - TileIndex / 8) * 32 and the first column is TileIndex % 8 *
    // 32. Tile 13 lies in tile row 1, column 5: (3 - 1 - 1) * 32 = 32 and 5 * 32 = 160.
    const struct
    {
        int32 TileIndex;
        int32 FirstRow;
        int32 FirstColumn;
    } Cases[] = {{0, 64, 0}, {7, 64, 224}, {8, 32, 0}, {13, 32, 160}, {16, 0, 0}, {23, 0, 224}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.TileIndex);
        FQuorlImage Tile;
        std::string Error;
        ASSERT_TRUE(ExtractAtlasTile(Image, Case.TileIndex, Tile, Error)) << Error;
        EXPECT_EQ(Tile.Width, 32);
        EXPECT_EQ(Tile.Height, 32);
        EXPECT_EQ(Tile.Pixels, Crop(Image, Case.FirstRow, Case.FirstColumn, 32));
    }

    // Other sizes follow the same rule: 2-pixel tiles, 3 to a row, in a 7 x 5 image.
    const FQuorlImage Small = MakeCoordinateImage(7, 5);
    FQuorlImage Tile;
    std::string Error;
    // Two whole tile rows fit into 5 rows. Tile 4 is in the upper one, 4 / 3 = 1, at column 4 % 3
    // = 1, so its crop starts at row 0, column 2. The image's last column and last row belong to
    // no tile.
    ASSERT_TRUE(ExtractAtlasTile(Small, 4, Tile, Error, 2, 3)) << Error;
    EXPECT_EQ(Tile.Pixels, Crop(Small, 0, 2, 2));
    ASSERT_TRUE(ExtractAtlasTile(Small, 2, Tile, Error, 2, 3)) << Error;
    EXPECT_EQ(Tile.Pixels, Crop(Small, 2, 4, 2));
}

TEST(AtlasTile, TileZeroOfACompositeImageIsTheFirstRowsOfTheFile)
{
    // A 256 x 96 image whose file row r holds index r + column / 32 everywhere.
    std::vector<uint8> FileRows;
    for (int32 Row = 0; Row < 96; ++Row)
    {
        for (int32 Column = 0; Column < 256; ++Column)
        {
            // The column part steps up by one per 32-pixel tile, so a pixel's index tells both its
            // file row and its tile column. The highest value, 95 + 7 = 102, fits a byte.
            FileRows.push_back(static_cast<uint8>(Row + Column / 32));
        }
    }
    FQuorlBitmapWriter Writer;
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(256, 96, FileRows));
    const std::vector<FColor> Palette = FQuorlBitmapWriter::MakeTestPalette();
    FQuorlCompositeBitmap Bitmap;
    std::string Error;
    ASSERT_TRUE(FQuorlCompositeBitmap::Decode(Writer.Build(), "/bmp/ATLAS.BMP", Palette, Bitmap, Error, false))
        << Error;

    FQuorlImage Tile;
    // Decoding puts the file's last row on top, so file row 0 becomes image row 95. Tile 0 covers
    // image rows 64 to 95, which are file rows 31 to 0.
    ASSERT_TRUE(ExtractAtlasTile(*Bitmap.GetImage(0), 0, Tile, Error)) << Error;
    // The tile shows file rows 31 down to 0, columns 0 to 31, upright as the picture is seen.
    for (int32 Row = 0; Row < 32; ++Row)
    {
        SCOPED_TRACE(Row);
        EXPECT_EQ(Tile.Pixels[Row * 32], Palette[31 - Row]);
        // The last column is still in the first 32-pixel band. A tile cut one pixel too far right
        // would show the next higher index here.
        EXPECT_EQ(Tile.Pixels[Row * 32 + 31], Palette[31 - Row]);
    }
    // Three tile rows of eight make 24 tiles, so 23 is the last: the top right one, holding file
    // rows 95 down to 64 in column band 7.
    ASSERT_TRUE(ExtractAtlasTile(*Bitmap.GetImage(0), 23, Tile, Error)) << Error;
    EXPECT_EQ(Tile.Pixels.front(), Palette[95 + 7]);
    EXPECT_EQ(Tile.Pixels.back(), Palette[64 + 7]);

    EXPECT_FALSE(ExtractAtlasTile(*Bitmap.GetImage(0), 24, Tile, Error));
    EXPECT_EQ(Error, "Cannot extract atlas tile 24 from 256x96 image with tile size 32 and 8 columns.");
}

TEST(AtlasTile, RejectsLayoutsThatDoNotFitWithTheirMessages)
{
    FQuorlImage Uneven = MakeCoordinateImage(256, 64);
    // One pixel is missing although width and height still fit the layout, so only the pixel count
    // can cause the refusal.
    Uneven.Pixels.pop_back();
    const struct
    {
        const char* Name;
        FQuorlImage Image;
        int32 TileIndex;
        int32 TileSize;
        int32 Columns;
        // Sizes and column counts of zero or less have their own message. The other failures share
        // one that lists the whole layout. A 256 x 64 image has 2 * 8 = 16 tiles, so index 16 is
        // the first one past the end.
        std::string Message;
    } Cases[] = {
        {"ZeroTileSize", MakeCoordinateImage(8, 8), 0, 0, 8, "Atlas tile size and column count must be positive."},
        {"NegativeColumns", MakeCoordinateImage(8, 8), 0, 1, -1, "Atlas tile size and column count must be positive."},
        {"TooNarrow", MakeCoordinateImage(255, 64), 0, 32, 8,
         "Cannot extract atlas tile 0 from 255x64 image with tile size 32 and 8 columns."},
        {"LowerThanOneTile", MakeCoordinateImage(256, 31), 0, 32, 8,
         "Cannot extract atlas tile 0 from 256x31 image with tile size 32 and 8 columns."},
        {"PixelCountDiffers", Uneven, 0, 32, 8,
         "Cannot extract atlas tile 0 from 256x64 image with tile size 32 and 8 columns."},
        {"NegativeIndex", MakeCoordinateImage(256, 64), -1, 32, 8,
         "Cannot extract atlas tile -1 from 256x64 image with tile size 32 and 8 columns."},
        {"PastTheLastTile", MakeCoordinateImage(256, 64), 16, 32, 8,
         "Cannot extract atlas tile 16 from 256x64 image with tile size 32 and 8 columns."},
        {"EmptyImage", FQuorlImage(), 0, 32, 8,
         "Cannot extract atlas tile 0 from 0x0 image with tile size 32 and 8 columns."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Tile starts as a 2 x 2 image so that the width check below can show that a refused call
        // leaves it unchanged.
        FQuorlImage Tile = MakeCoordinateImage(2, 2);
        std::string Error;
        EXPECT_FALSE(ExtractAtlasTile(Case.Image, Case.TileIndex, Tile, Error, Case.TileSize, Case.Columns));
        EXPECT_EQ(Error, Case.Message);
        EXPECT_EQ(Tile.Width, 2);
    }
}
