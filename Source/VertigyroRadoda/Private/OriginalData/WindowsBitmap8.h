#pragma once

#include "Core/CoreTypes.h"
#include "OriginalData/QuorlImage.h"

#include <span>
#include <string>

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
