#include "OriginalData/City/AtlasTile.h"
#include "OriginalData/Images/QuorlCompositeBitmap.h"

#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"

#include <cstddef>
#include <cstdint>

namespace
{
void CheckImage(const FQuorlImage& Image)
{
    if (Image.Width < 1 || Image.Width > FQuorlCompositeBitmap::MaxImageSide || Image.Height < 1 ||
        Image.Height > FQuorlCompositeBitmap::MaxImageSide ||
        Image.Pixels.size() != static_cast<std::size_t>(Image.Width) * static_cast<std::size_t>(Image.Height))
    {
        __builtin_trap();
    }
}

// Cuts the first and the last tile of the atlas layout, and one past it, from a decoded image.
void CutTiles(const FQuorlImage& Image, int32 TileSize, int32 Columns)
{
    FQuorlImage Tile;
    std::string Error;
    const int32 TileCount = Image.Height / TileSize * Columns;
    for (const int32 Index : {0, TileCount - 1, TileCount})
    {
        if (ExtractAtlasTile(Image, Index, Tile, Error, TileSize, Columns))
        {
            if (Tile.Pixels.size() != static_cast<std::size_t>(TileSize) * static_cast<std::size_t>(TileSize))
            {
                __builtin_trap();
            }
        }
        else if (Error.empty())
        {
            __builtin_trap();
        }
    }
}
// One picture as palette indices, as the cockpit map reads its icon strips.
void CheckIndexedImage(const uint8_t* Data, std::size_t Size, int32 ImageIndex)
{
    FQuorlIndexedImage Image;
    std::string Error;
    if (FQuorlCompositeBitmap::DecodeIndexedImage({Data, Size}, "fuzz.bmp", ImageIndex, Image, Error))
    {
        if (Image.Width < 1 || Image.Width > FQuorlCompositeBitmap::MaxImageSide || Image.Height < 1 ||
            Image.Height > FQuorlCompositeBitmap::MaxImageSide ||
            Image.Indices.size() != static_cast<std::size_t>(Image.Width) * static_cast<std::size_t>(Image.Height))
        {
            __builtin_trap();
        }
    }
    else if (Error.empty() || !Image.Indices.empty() || Image.Width != 0)
    {
        __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    static const std::vector<FColor> Palette = FQuorlBitmapWriter::MakeTestPalette();
    // The map's two pictures, and a small index that short files reach.
    for (const int32 ImageIndex : {3, 12, static_cast<int32>(Size % 4)})
    {
        CheckIndexedImage(Data, Size, ImageIndex);
    }
    FQuorlCompositeBitmap Bitmap;
    std::string Error;
    const bool bTransparentIndexZero = Size % 2 == 0;
    if (FQuorlCompositeBitmap::Decode({Data, Size}, "fuzz.bmp", Palette, Bitmap, Error, bTransparentIndexZero))
    {
        // A successful decode promises every image the header counts, and that the file held them exactly.
        if (Bitmap.Images.size() != static_cast<std::size_t>(Bitmap.ImageCount) ||
            Bitmap.FileSize != static_cast<int32>(Size))
        {
            __builtin_trap();
        }
    }
    else if (Error.empty() || Bitmap.Images.size() > static_cast<std::size_t>(Bitmap.ImageCount))
    {
        __builtin_trap();
    }
    for (const FQuorlImage& Image : Bitmap.Images)
    {
        CheckImage(Image);
        CutTiles(Image, AtlasTileSize, AtlasTileColumns);
        CutTiles(Image, 1, 1);
    }
    if (Bitmap.GetImage(static_cast<int32>(Bitmap.Images.size())) != nullptr || Bitmap.GetImage(-1) != nullptr)
    {
        __builtin_trap();
    }
    return 0;
}
