/*
 * Turns a file of several palette-indexed images into arrays of FColor. Read loads the bytes and
 * hands them to Decode, which checks the 16-byte header, steps over the resolution table and then
 * walks the images back to back, each one starting where the one before ended. Sizes and offsets
 * are checked before the bytes they point to are read, and the walk must end exactly on the last
 * byte of the file. Decode fills the output as it goes, so after a failure it can hold header
 * counts and the images decoded so far.
 */
#include "OriginalData/QuorlCompositeBitmap.h"

#include "Core/Files/FileHelper.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/Printf.h"

#include <array>

namespace
{
constexpr int64 HeaderBytes = 16;
constexpr int64 DeclaredSizeAt = 0;
constexpr int64 ImageCountAt = 8;
constexpr int64 ResolutionCountAt = 12;
// Only the size of an entry matters here: the table is skipped without reading its contents.
constexpr int64 ResolutionEntryBytes = 12;

// Width, height and a field that must be zero, four bytes each; a table of one row offset per line
// of the image follows.
constexpr int64 ImageHeaderBytes = 12;
constexpr int64 RowOffsetBytes = 4;

constexpr int32 PaletteColorCount = 256;
constexpr uint8 TransparentPaletteIndex = 0;

bool IsInRange(int32 Value, int32 Low, int32 High)
{
    return Value >= Low && Value <= High;
}
} // namespace

bool FQuorlCompositeBitmap::Read(const std::string& Path, std::span<const FColor> Palette,
                                 FQuorlCompositeBitmap& OutBitmap, std::string& OutError, bool bTransparentIndexZero)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        OutError = Printf("Could not read Quorl composite bitmap file '%s'.", Path.c_str());
        return false;
    }
    return Decode(Bytes, Path, Palette, OutBitmap, OutError, bTransparentIndexZero);
}

bool FQuorlCompositeBitmap::Decode(std::span<const uint8> Bytes, const std::string& Path,
                                   std::span<const FColor> Palette, FQuorlCompositeBitmap& OutBitmap,
                                   std::string& OutError, bool bTransparentIndexZero)
{
    const char* const PathText = Path.c_str();
    const FByteReader Reader(Bytes);
    const int64 Size = Reader.Size();
    OutBitmap = FQuorlCompositeBitmap();
    OutBitmap.SourcePath = Path;

    // The colour table below copies 256 entries, so a shorter palette has to be refused first.
    if (Palette.size() < PaletteColorCount)
    {
        OutError = Printf("'%s' cannot be decoded without a 256-color Quorl palette.", PathText);
        return false;
    }
    // Comes before the signature and field reads, which reach up to byte 15.
    if (Size < HeaderBytes)
    {
        OutError = Printf("'%s' is too small to be a Quorl composite bitmap.", PathText);
        return false;
    }
    // Tested ahead of the size field so that a BMP gets this message instead of a size mismatch.
    if (Bytes[0] == 'B' && Bytes[1] == 'M')
    {
        OutError = Printf("'%s' is a Windows bitmap, not a Quorl composite bitmap.", PathText);
        return false;
    }
    // The size field is unsigned; printed as read so a huge value does not show as negative.
    const uint32 DeclaredSize = Reader.UInt32LE(DeclaredSizeAt);
    if (static_cast<int64>(DeclaredSize) != Size)
    {
        OutError = Printf("'%s' declares file size %lld but actual size is %lld.", PathText,
                          static_cast<long long>(DeclaredSize), static_cast<long long>(Size));
        return false;
    }

    OutBitmap.FileSize = static_cast<int32>(Size);
    OutBitmap.ImageCount = Reader.Int32LE(ImageCountAt);
    OutBitmap.ResolutionCount = Reader.Int32LE(ResolutionCountAt);
    if (!IsInRange(OutBitmap.ImageCount, 1, MaxImageCount) ||
        !IsInRange(OutBitmap.ResolutionCount, 1, MaxResolutionCount))
    {
        OutError = Printf("'%s' has invalid image counts: images=%d resolutions=%d.", PathText, OutBitmap.ImageCount,
                          OutBitmap.ResolutionCount);
        return false;
    }
    // With 2 resolutions the first image starts at byte 16 + 12 * 2 = 40.
    const int64 FirstImageAt = HeaderBytes + ResolutionEntryBytes * OutBitmap.ResolutionCount;
    if (FirstImageAt > Size)
    {
        OutError = Printf("'%s' has a resolution table outside the file.", PathText);
        return false;
    }

    // A private copy with alpha forced to 255, so the alpha in the caller's palette has no effect.
    // Index 0 may then be made transparent; it keeps its red, green and blue.
    std::array<FColor, PaletteColorCount> Colors;
    for (int32 Index = 0; Index < PaletteColorCount; ++Index)
    {
        Colors[Index] = Palette[Index].WithAlpha(255);
    }
    if (bTransparentIndexZero)
    {
        Colors[TransparentPaletteIndex].A = 0;
    }

    OutBitmap.Images.reserve(OutBitmap.ImageCount);
    int64 Position = FirstImageAt;
    for (int32 ImageIndex = 0; ImageIndex < OutBitmap.ImageCount; ++ImageIndex)
    {
        if (Size - Position < ImageHeaderBytes)
        {
            OutError = Printf("'%s' is truncated before image %d header.", PathText, ImageIndex);
            return false;
        }
        const int32 Width = Reader.Int32LE(Position);
        const int32 Height = Reader.Int32LE(Position + 4);
        const int32 Unknown = Reader.Int32LE(Position + 8);
        // Bounding both sides here keeps the size products below small and positive.
        if (!IsInRange(Width, 1, MaxImageSide) || !IsInRange(Height, 1, MaxImageSide) || Unknown != 0)
        {
            OutError = Printf("'%s' image %d has invalid header: width=%d height=%d unknown=%d.", PathText, ImageIndex,
                              Width, Height, Unknown);
            return false;
        }
        // A 4 x 3 image at byte 40 has its row table at 52 and its pixels at 52 + 4 * 3 = 64; they
        // take 12 bytes, so the next image starts at 76.
        const int64 RowTableAt = Position + ImageHeaderBytes;
        const int64 PixelBlockAt = RowTableAt + RowOffsetBytes * Height;
        const int64 PixelBlockBytes = static_cast<int64>(Width) * Height;
        // The first test must come first: it keeps Size - PixelBlockAt from going negative in the
        // second.
        if (PixelBlockAt > Size || PixelBlockBytes > Size - PixelBlockAt)
        {
            OutError = Printf("'%s' image %d data is outside the file.", PathText, ImageIndex);
            return false;
        }

        FQuorlImage Image;
        Image.Width = Width;
        Image.Height = Height;
        Image.Pixels.resize(static_cast<std::size_t>(PixelBlockBytes));
        // The last offset at which a full row still fits in the block: 12 - 4 = 8 for a 4 x 3
        // image. Rows may lie in a different order or share an offset.
        const int64 LastRowOffset = PixelBlockBytes - Width;
        for (int32 FileRow = 0; FileRow < Height; ++FileRow)
        {
            const int32 RowOffset = Reader.Int32LE(RowTableAt + RowOffsetBytes * FileRow);
            if (RowOffset < 0 || RowOffset > LastRowOffset)
            {
                OutError =
                    Printf("'%s' image %d row %d has invalid row offset %d.", PathText, ImageIndex, FileRow, RowOffset);
                return false;
            }
            const uint8* Source = Bytes.data() + PixelBlockAt + RowOffset;
            // File rows are written in reverse order: with a height of 3, file row 0 fills target
            // row 2 and file row 2 fills target row 0.
            FColor* Target = Image.Pixels.data() + static_cast<int64>(Height - 1 - FileRow) * Width;
            for (int32 Column = 0; Column < Width; ++Column)
            {
                Target[Column] = Colors[Source[Column]];
            }
        }
        OutBitmap.Images.push_back(std::move(Image));
        // Advances by the whole block, whichever row offsets were used.
        Position = PixelBlockAt + PixelBlockBytes;
    }

    // Leftover bytes mean that the header counts do not describe the file, so the result is false
    // although the images are already stored.
    if (Position != Size)
    {
        OutError = Printf("'%s' ended at byte %lld while parser stopped at byte %lld.", PathText,
                          static_cast<long long>(Size), static_cast<long long>(Position));
        return false;
    }
    return true;
}

// The pointer refers into Images, so it must not be kept once the bitmap is reassigned or
// destroyed.
const FQuorlImage* FQuorlCompositeBitmap::GetImage(int32 Index) const
{
    // A failed decode can leave fewer images than the header counts.
    if (Index < 0 || Index >= ImageCount || static_cast<std::size_t>(Index) >= Images.size())
    {
        return nullptr;
    }
    return &Images[Index];
}
