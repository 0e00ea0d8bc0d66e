#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "OriginalData/Images/QuorlImage.h"

#include <span>
#include <string>
#include <vector>

// Reader of the Quorl composite bitmaps: several palette-indexed images in one little-endian file,
// decoded with the original palette of the mesh files. The header holds the file size, the image
// count and the count of a 12-byte resolution table that nothing reads; each image is a width,
// height and zero word, a row offset table and a pixel block. File rows are stored bottom row
// first, so decoded images hold them reversed.

// One image of a composite bitmap as its palette indices, rows in the order of the decoded images
// (the file's reversed), so it comes out the same way up as they do.
struct FQuorlIndexedImage
{
    int32 Width = 0;
    int32 Height = 0;
    std::vector<uint8> Indices; // Width * Height entries
};

struct FQuorlCompositeBitmap
{
    static constexpr int32 MaxImageCount = 4096;
    static constexpr int32 MaxResolutionCount = 4096;
    static constexpr int32 MaxImageSide = 4096;

    std::string SourcePath;
    int32 FileSize = 0;
    int32 ImageCount = 0;      // as the header declares
    int32 ResolutionCount = 0; // as the header declares
    std::vector<FQuorlImage> Images;

    // Palette: the original palette; only its first 256 colours are used. With
    // bTransparentIndexZero, index 0 keeps its colour and gets alpha 0. A file that cannot be
    // loaded leaves OutBitmap untouched.
    static bool Read(const std::string& Path, std::span<const FColor> Palette, FQuorlCompositeBitmap& OutBitmap,
                     std::string& OutError, bool bTransparentIndexZero);
    // Path only names the data in the record and the messages. On failure OutBitmap keeps the
    // counts and the images decoded before the fault.
    static bool Decode(std::span<const uint8> Bytes, const std::string& Path, std::span<const FColor> Palette,
                       FQuorlCompositeBitmap& OutBitmap, std::string& OutError, bool bTransparentIndexZero);

    // Image ImageIndex alone, without a palette: the header and the images before it pass the same
    // checks as in Decode (only the wanted image's rows are read), the images after it are not
    // looked at. A file that cannot be loaded leaves OutImage untouched; a failed check leaves it
    // empty.
    static bool ReadIndexedImage(const std::string& Path, int32 ImageIndex, FQuorlIndexedImage& OutImage,
                                 std::string& OutError);
    static bool DecodeIndexedImage(std::span<const uint8> Bytes, const std::string& Path, int32 ImageIndex,
                                   FQuorlIndexedImage& OutImage, std::string& OutError);

    // Null when Index is outside the images.
    const FQuorlImage* GetImage(int32 Index) const;
};
