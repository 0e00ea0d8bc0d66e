#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds Quorl composite bitmaps for tests. By default every header value matches what is written:
// the file size, the image count, a resolution table of ResolutionCount 12-byte entries, and each
// image stored plainly (file row i at byte i * Width of its pixel block). Tests override a value,
// give their own row offsets or pixel block, or append bytes to build broken files. The writer
// keeps its own copy of the layout so it checks the reader rather than mirrors it.
class FQuorlBitmapWriter
{
public:
    struct FImage
    {
        int32 Width = 0;
        int32 Height = 0;
        int32 Unknown = 0;             // the third header word, which readers want 0
        std::vector<int32> RowOffsets; // per file row; a row without one is at i * Width
        std::vector<uint8> PixelBlock; // palette indices as stored, normally Width * Height bytes
    };

    std::vector<FImage> Images;
    int32 ResolutionCount = 1;
    // Bytes written for the resolution table; unset: 12 per entry, filled with a pattern.
    std::optional<int64> ResolutionTableBytes;
    std::optional<int32> ImageCount;        // unset: the number of Images
    std::optional<uint32> DeclaredFileSize; // unset: the real size
    uint32 HeaderWordAt4 = 0x5A5A5A5A;      // not read by the game
    std::vector<uint8> TrailingBytes;       // after the last image

    // FileRows: Width * Height indices in the order of the file, whose first row is the bottom of
    // the picture.
    static FImage MakeImage(int32 Width, int32 Height, std::vector<uint8> FileRows);
    // Picture: Width * Height indices as the picture is seen, top row first; stored reversed.
    static FImage MakeImageFromPicture(int32 Width, int32 Height, const std::vector<uint8>& Picture);

    // 256 colours that differ in every entry: red = index, green = 255 - index, blue = index * 37.
    static std::vector<FColor> MakeTestPalette(uint8 Alpha = 255);

    std::vector<uint8> Build() const;
    // Through the engine's atomic saver; creates missing folders.
    bool SaveToFile(const std::string& Path) const;

    // A few small well-formed and broken files (name, bytes), for fuzz seeds.
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakeFuzzSeeds();
};
