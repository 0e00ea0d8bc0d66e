/*
 * Runs each input through two readers of 8-bit Windows bitmaps, first the palette alone and then
 * the whole image, and traps when either breaks its contract. The passes share only the input;
 * each has its own output and error string.
 */
#include "OriginalData/City/AtlasTile.h"
#include "OriginalData/Images/WindowsBitmap8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The cockpit map's palette read: 256 entries, entry 0 alone see-through, or nothing.
void CheckPalette(const uint8_t* Data, std::size_t Size)
{
    std::vector<FColor> Palette;
    std::string Error;
    if (DecodeWindowsBitmap8Palette({Data, Size}, "fuzz.bmp", Palette, Error))
    {
        // The count is tested first, so a short palette traps before entries 0 and 1 are read.
        if (Palette.size() != WindowsBitmap8PaletteColorCount || Palette[0].A != 0 || Palette[1].A != 255)
        {
            __builtin_trap();
        }
    }
    else if (Error.empty() || !Palette.empty())
    {
        __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    CheckPalette(Data, Size);
    FQuorlImage Image;
    std::string Error;
    // The parity of the length picks the mode, so both are reached without spending an input byte:
    // 2000 bytes use the transparent index, 2001 do not.
    const int32 TransparentIndex = Size % 2 == 0 ? WindowsBitmapTransparentPaletteIndex : NoTransparentPaletteIndex;
    if (DecodeWindowsBitmap8({Data, Size}, "fuzz.bmp", Image, Error, TransparentIndex))
    {
        if (Image.Width < 1 || Image.Width > 4096 || Image.Height < 1 || Image.Height > 4096 ||
            Image.Pixels.size() != static_cast<std::size_t>(Image.Width) * static_cast<std::size_t>(Image.Height))
        {
            __builtin_trap();
        }
        // The people sheet and menu art are cut into cells after decoding.
        FQuorlImage Tile;
        // With a tile side of 1 and one column, tile 0 exists in any image of at least 1 by 1, so
        // this cut has to succeed.
        if (!ExtractAtlasTile(Image, 0, Tile, Error, 1, 1) || Tile.Pixels.size() != 1)
        {
            __builtin_trap();
        }
    }
    else if (Error.empty() || Image.Width != 0 || Image.Height != 0 || !Image.Pixels.empty())
    {
        // A failed check leaves the image empty.
        __builtin_trap();
    }
    return 0;
}
