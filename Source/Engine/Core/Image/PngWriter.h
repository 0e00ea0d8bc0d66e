#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

#include <span>
#include <string>

// Debug aid: writes 8-bit blue-green-red-alpha pixels to a PNG file so a person can look at
// decoded art or texture contents. Rows are written as stored, row 0 at the top. The file is saved
// atomically and missing folders are created. Every failure returns false and, when OutError is
// given, a message that quotes the path.
class FPngWriter
{
public:
    // Keeps the encoder's buffers well inside its 32-bit sizes.
    static constexpr int64 MaxEncodedPixelBytes = 1LL << 30;

    // Pixels: Width * Height colours.
    static bool WriteBgra8(const std::string& Path, int32 Width, int32 Height, std::span<const FColor> Pixels,
                           std::string* OutError = nullptr);
    // BgraBytes: Width * Height * 4 bytes, four per pixel in the order blue, green, red, alpha.
    static bool WriteBgra8(const std::string& Path, int32 Width, int32 Height, std::span<const uint8> BgraBytes,
                           std::string* OutError = nullptr);
};
