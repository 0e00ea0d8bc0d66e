#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds uncompressed 8-bit paletted Windows bitmaps for tests: the 14-byte file header, an
// information header of InfoHeaderSize bytes, the palette, then the rows padded to four bytes,
// stored bottom-up for a positive Height and top-down for a negative one. Every header value
// matches what is written unless a test overrides it.
class FWindowsBitmapWriter
{
public:
    int32 Width = 1;
    int32 Height = 1;
    std::vector<uint8> Picture;  // Width * |Height| indices, top row first whatever the storage
    std::vector<FColor> Palette; // written as blue, green, red and the alpha byte as "reserved"

    std::optional<int32> ColorsUsed; // unset: the number of Palette entries
    int32 InfoHeaderSize = 40;       // bytes past 40 are written as zeros
    uint16 Planes = 1;
    uint16 BitsPerPixel = 8;
    uint32 Compression = 0;
    std::string Signature = "BM";          // the first two bytes, padded with zeros
    int32 GapBeforePixels = 0;             // zero bytes between the palette and the rows
    std::optional<int32> PixelDataOffset;  // unset: where the rows are written
    std::optional<int32> DeclaredFileSize; // unset: the real size
    uint8 PaddingByte = 0xEE;              // fills each row up to a multiple of four bytes
    int32 DroppedTrailingBytes = 0;        // cut from the end before the size is declared

    // Count colours: red = 10 + index, green = 2 * index, blue = 255 - index, reserved 0x77.
    static std::vector<FColor> MakeTestPalette(int32 Count = 256);

    std::vector<uint8> Build() const;
    // Through the engine's atomic saver; creates missing folders.
    bool SaveToFile(const std::string& Path) const;

    // A few small well-formed and broken files (name, bytes), for fuzz seeds; they include the
    // palette files below.
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakeFuzzSeeds();
    // A 1 x 1 picture with the 256 test colours ("palette_good.bmp"), then the files a palette
    // reader refuses: 29 bytes, a "BN" signature, 24 bits, compression 1, 1077 bytes and 31 bytes
    // (which end inside the compression field).
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakePaletteSeeds();
};
