#pragma once

#include "Core/CoreTypes.h"
#include "OriginalData/Images/QuorlImage.h"

#include <span>
#include <string>
#include <vector>

// Reader of uncompressed 8-bit paletted Windows bitmaps, which carry their own palette. Rows come
// out top-down whichever way the file stores them.

inline constexpr int32 NoTransparentPaletteIndex = -1;
// The index the people sheet and the menu art are drawn with as transparent.
inline constexpr int32 WindowsBitmapTransparentPaletteIndex = 254;

// TransparentIndex: the palette entry that becomes black with alpha 0, or NoTransparentPaletteIndex.
// A file that cannot be loaded leaves OutImage untouched; one that fails a check leaves it empty.
bool ReadWindowsBitmap8(const std::string& Path, FQuorlImage& OutImage, std::string& OutError, int32 TransparentIndex);
// The checks and decoding of ReadWindowsBitmap8 on a file already in memory; Path only names it in
// the messages.
bool DecodeWindowsBitmap8(std::span<const uint8> Bytes, const std::string& Path, FQuorlImage& OutImage,
                          std::string& OutError, int32 TransparentIndex);

// The 256-colour palette of an 8-bit Windows bitmap, as the cockpit map reads it: the file needs
// only its "BM", 8 bits per pixel with the low half of the compression field 0 (the 32-bit value at
// offset 28 is 8), and room for 256 entries at offset 54, whatever its header size says. Entry k
// comes out as (blue, green, red, 255), except that entry 0 gets alpha 0. A file that cannot be
// loaded leaves OutPalette untouched; one that fails a check leaves it empty.
inline constexpr int32 WindowsBitmap8PaletteColorCount = 256;
bool ReadWindowsBitmap8Palette(const std::string& Path, std::vector<FColor>& OutPalette, std::string& OutError);
bool DecodeWindowsBitmap8Palette(std::span<const uint8> Bytes, const std::string& Path, std::vector<FColor>& OutPalette,
                                 std::string& OutError);
