/*
 * Decodes uncompressed 8-bit Windows bitmaps in two separate ways. DecodeWindowsBitmap8 produces
 * the picture and follows the offsets and sizes that the file declares, checking each against the
 * real size. DecodeWindowsBitmap8Palette produces only the colours, takes them from a fixed offset
 * and does not look at the declared sizes. The two Read functions load the file and pass it on; a
 * failed load leaves the output as it was, while a failed check in a Decode function leaves it
 * empty.
 */
#include "OriginalData/Images/WindowsBitmap8.h"

#include "Core/Files/FileHelper.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/Printf.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace
{
// Offsets from the start of the file.
constexpr int64 MinimumFileBytes = 54;
constexpr int64 FileSizeAt = 2;
constexpr int64 PixelDataOffsetAt = 10;
constexpr int64 InfoHeaderSizeAt = 14;
constexpr int64 WidthAt = 18;
constexpr int64 HeightAt = 22;
constexpr int64 PlanesAt = 26;
constexpr int64 BitsPerPixelAt = 28;
constexpr int64 CompressionAt = 30;
constexpr int64 ColorsUsedAt = 46;

// The info header starts here, and its declared size counts from this offset.
constexpr int64 FileHeaderBytes = 14;
constexpr int32 MinimumInfoHeaderBytes = 40;
constexpr int32 MaxSide = 4096;
constexpr uint16 RequiredPlanes = 1;
constexpr uint16 RequiredBitsPerPixel = 8;
constexpr uint32 UncompressedRgb = 0;
constexpr int32 MaxColors = 256;
constexpr int64 PaletteEntryBytes = 4; // blue, green, red, reserved
constexpr int64 RowAlignmentBytes = 4;

// The palette reader's own, looser layout: a fixed palette offset behind the 40-byte header.
constexpr int64 PaletteMinimumFileBytes = 30;
constexpr int64 FixedPaletteAt = 54;
constexpr uint32 EightBitsUncompressedLowHalf = 8; // bits per pixel 8, compression's low half 0
constexpr uint8 TransparentEntryIndex = 0;
} // namespace

bool ReadWindowsBitmap8(const std::string& Path, FQuorlImage& OutImage, std::string& OutError, int32 TransparentIndex)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        OutError = Printf("Could not read Windows bitmap file '%s'.", Path.c_str());
        return false;
    }
    return DecodeWindowsBitmap8(Bytes, Path, OutImage, OutError, TransparentIndex);
}

bool DecodeWindowsBitmap8(std::span<const uint8> Bytes, const std::string& Path, FQuorlImage& OutImage,
                          std::string& OutError, int32 TransparentIndex)
{
    const char* const PathText = Path.c_str();
    const FByteReader Reader(Bytes);
    const int64 Size = Reader.Size();
    OutImage = FQuorlImage();

    // The header fields read below end by byte 50, so this one check covers them all.
    if (Size < MinimumFileBytes)
    {
        OutError = Printf("'%s' is too small to be a Windows bitmap.", PathText);
        return false;
    }
    if (Bytes[0] != 'B' || Bytes[1] != 'M')
    {
        OutError = Printf("'%s' does not start with a Windows bitmap BM signature.", PathText);
        return false;
    }

    // Read as signed, so a declared size of 2 GiB or more turns negative and fails the comparison
    // with Size.
    const int32 DeclaredSize = Reader.Int32LE(FileSizeAt);
    const int32 PixelDataOffset = Reader.Int32LE(PixelDataOffsetAt);
    const int32 InfoHeaderSize = Reader.Int32LE(InfoHeaderSizeAt);
    // Headers longer than 40 bytes are accepted, because the palette is looked for behind the
    // declared length. The last test keeps that palette start within the file, so the later Size -
    // PaletteAt is not negative.
    if (DeclaredSize != Size || PixelDataOffset <= 0 || InfoHeaderSize < MinimumInfoHeaderBytes ||
        InfoHeaderSize > Size - FileHeaderBytes)
    {
        OutError = Printf("'%s' has an invalid Windows bitmap header.", PathText);
        return false;
    }

    const int32 Width = Reader.Int32LE(WidthAt);
    const int32 Height = Reader.Int32LE(HeightAt);
    const uint16 Planes = Reader.UInt16LE(PlanesAt);
    const uint16 BitsPerPixel = Reader.UInt16LE(BitsPerPixelAt);
    const uint32 Compression = Reader.UInt32LE(CompressionAt);
    // Widened first: the absolute value of the lowest int32 does not fit in one.
    const int64 RowCount = std::llabs(static_cast<int64>(Height));
    // A negative height is valid and means that the rows are stored top row first; only its
    // absolute value is limited.
    if (Width < 1 || Width > MaxSide || Height == 0 || RowCount > MaxSide || Planes != RequiredPlanes ||
        BitsPerPixel != RequiredBitsPerPixel || Compression != UncompressedRgb)
    {
        OutError = Printf("'%s' is not an uncompressed 8-bit paletted Windows bitmap: width=%d height=%d planes=%u "
                          "bpp=%u compression=%u.",
                          PathText, Width, Height, static_cast<unsigned>(Planes), static_cast<unsigned>(BitsPerPixel),
                          static_cast<unsigned>(Compression));
        return false;
    }

    const int32 ColorsUsed = Reader.Int32LE(ColorsUsedAt);
    // A count of 0 stands for the full 256 colours, and a negative one is treated alike.
    const int32 ColorCount = ColorsUsed <= 0 ? MaxColors : ColorsUsed;
    const int64 PaletteAt = FileHeaderBytes + InfoHeaderSize;
    // With a 40-byte info header, 16 colours take bytes 54 to 117.
    if (ColorCount > MaxColors || PaletteEntryBytes * ColorCount > Size - PaletteAt)
    {
        OutError = Printf("'%s' has an invalid 8-bit palette.", PathText);
        return false;
    }

    // Rows are padded to a multiple of 4 bytes: width 5 gives (5 + 3) / 4 * 4 = 8, and width 8
    // stays 8.
    const int64 RowStride = (Width + RowAlignmentBytes - 1) / RowAlignmentBytes * RowAlignmentBytes;
    // The padding of the last row counts too, so a file cut off right after its last pixel is
    // refused.
    if (PixelDataOffset > Size || RowStride * RowCount > Size - PixelDataOffset)
    {
        OutError = Printf("'%s' pixel data is outside the file.", PathText);
        return false;
    }

    // Indices at or past the colour count, and the transparent index, stay black with alpha 0.
    std::array<FColor, MaxColors> Colors = {};
    for (int32 Index = 0; Index < ColorCount; ++Index)
    {
        // A negative TransparentIndex matches no entry, so all the colours in the file become
        // opaque.
        if (Index != TransparentIndex)
        {
            const int64 EntryAt = PaletteAt + PaletteEntryBytes * Index;
            // An entry is stored blue first, so its third byte is red. The reserved byte is not
            // used as alpha.
            Colors[Index] = FColor(Bytes[EntryAt + 2], Bytes[EntryAt + 1], Bytes[EntryAt], 255);
        }
    }

    const bool bBottomUp = Height > 0;
    OutImage.Width = Width;
    OutImage.Height = static_cast<int32>(RowCount);
    OutImage.Pixels.resize(static_cast<std::size_t>(Width * RowCount));
    for (int64 FileRow = 0; FileRow < RowCount; ++FileRow)
    {
        // In a bottom-up file of 3 rows, file row 0 becomes image row 2; a top-down file keeps its
        // order.
        const int64 ImageRow = bBottomUp ? RowCount - 1 - FileRow : FileRow;
        // The source advances by the padded stride and the target by Width, which leaves the
        // padding out of the image.
        const uint8* Source = Bytes.data() + PixelDataOffset + RowStride * FileRow;
        FColor* Target = OutImage.Pixels.data() + ImageRow * Width;
        for (int32 Column = 0; Column < Width; ++Column)
        {
            // Colors has 256 entries, so any byte is a valid index even when the file declares
            // fewer colours.
            Target[Column] = Colors[Source[Column]];
        }
    }
    return true;
}

bool ReadWindowsBitmap8Palette(const std::string& Path, std::vector<FColor>& OutPalette, std::string& OutError)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        OutError = Printf("Could not read Windows bitmap file '%s'.", Path.c_str());
        return false;
    }
    return DecodeWindowsBitmap8Palette(Bytes, Path, OutPalette, OutError);
}

bool DecodeWindowsBitmap8Palette(std::span<const uint8> Bytes, const std::string& Path, std::vector<FColor>& OutPalette,
                                 std::string& OutError)
{
    const char* const PathText = Path.c_str();
    const FByteReader Reader(Bytes);
    const int64 Size = Reader.Size();
    OutPalette.clear();

    // 30 bytes reach just past the bits per pixel field, the last one read without a further
    // length check.
    if (Size < PaletteMinimumFileBytes)
    {
        OutError = Printf("'%s' is too small to be a Windows bitmap.", PathText);
        return false;
    }
    if (Bytes[0] != 'B' || Bytes[1] != 'M')
    {
        OutError = Printf("'%s' does not start with a Windows bitmap BM signature.", PathText);
        return false;
    }
    // A file of 30 or 31 bytes ends inside the compression field: its missing half reads as 0, and
    // the size check below refuses the file anyway.
    const uint16 BitsPerPixel = Reader.UInt16LE(BitsPerPixelAt);
    const uint16 CompressionLowHalf = Size >= CompressionAt + 2 ? Reader.UInt16LE(CompressionAt) : 0;
    // Tests both fields at once: 8 bits with compression 1 gives 65536 + 8 = 65544, which is not
    // 8. The upper half of the compression field is not looked at.
    if ((static_cast<uint32>(CompressionLowHalf) << 16 | BitsPerPixel) != EightBitsUncompressedLowHalf)
    {
        OutError = Printf("'%s' is not an uncompressed 8-bit Windows bitmap: bpp=%u compression=%u.", PathText,
                          static_cast<unsigned>(BitsPerPixel), static_cast<unsigned>(CompressionLowHalf));
        return false;
    }
    // For 256 colours this asks for 54 + 4 * 256 = 1078 bytes. The file's own colour count is not
    // read, so the full table is always taken.
    if (Size < FixedPaletteAt + PaletteEntryBytes * WindowsBitmap8PaletteColorCount)
    {
        OutError = Printf("'%s' is too small to hold a 256-colour palette.", PathText);
        return false;
    }

    OutPalette.resize(WindowsBitmap8PaletteColorCount);
    for (int32 Index = 0; Index < WindowsBitmap8PaletteColorCount; ++Index)
    {
        const int64 EntryAt = FixedPaletteAt + PaletteEntryBytes * Index;
        OutPalette[Index] = FColor(Bytes[EntryAt + 2], Bytes[EntryAt + 1], Bytes[EntryAt], 255);
    }
    // Entry 0 keeps its red, green and blue here, whereas the transparent entry in
    // DecodeWindowsBitmap8 turns black.
    OutPalette[TransparentEntryIndex].A = 0;
    return true;
}
