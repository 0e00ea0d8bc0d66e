/*
 * Turns a composite bitmap into colour images (Decode) or one image into bare palette indices
 * (DecodeIndexedImage). Both take the same path: ReadFileHeader checks the header and finds the
 * first image, ReadImageLayout checks one image's header and extent, and ReadRows passes its rows
 * to a callback that maps or copies them. The images have no directory: each begins where the
 * pixel block before it ends, so they must be walked in order from the first. Positions are int64
 * offsets from the start of the file and are checked against its size before the bytes there are
 * read.
 */
#include "OriginalData/Images/QuorlCompositeBitmap.h"

#include "Core/Files/FileHelper.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/Printf.h"

#include <array>

namespace
{
constexpr int64 HeaderBytes = 16;
// Bytes 4 to 7 of the header are neither read nor checked.
constexpr int64 DeclaredSizeAt = 0;
constexpr int64 ImageCountAt = 8;
constexpr int64 ResolutionCountAt = 12;
constexpr int64 ResolutionEntryBytes = 12;

constexpr int64 ImageHeaderBytes = 12;
constexpr int64 RowOffsetBytes = 4;

constexpr int32 PaletteColorCount = 256;
constexpr uint8 TransparentPaletteIndex = 0;

bool IsInRange(int32 Value, int32 Low, int32 High)
{
    return Value >= Low && Value <= High;
}

// FirstImageAt is set only after both counts have passed their range check.
struct FFileHeader
{
    int32 ImageCount = 0;
    int32 ResolutionCount = 0;
    int64 FirstImageAt = 0;
};

// RowTableAt and PixelBlockAt count from the start of the file, while the entries of the row table
// count from PixelBlockAt.
struct FImageLayout
{
    int32 Width = 0;
    int32 Height = 0;
    int64 RowTableAt = 0;
    int64 PixelBlockAt = 0;
    int64 PixelBlockBytes = 0;
};

// The checks of the 16-byte header and the resolution table. The counts are given out as read,
// even when they fail.
bool ReadFileHeader(std::span<const uint8> Bytes, const char* PathText, FFileHeader& OutHeader, std::string& OutError)
{
    const FByteReader Reader(Bytes);
    const int64 Size = Reader.Size();
    // Must come first: the signature and the header fields below are read without a further length
    // check.
    if (Size < HeaderBytes)
    {
        OutError = Printf("'%s' is too small to be a Quorl composite bitmap.", PathText);
        return false;
    }
    // Tested before the size, because the letters BM would otherwise be read as part of the size
    // field and reported as a size mismatch.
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
    OutHeader.ImageCount = Reader.Int32LE(ImageCountAt);
    OutHeader.ResolutionCount = Reader.Int32LE(ResolutionCountAt);
    // The upper limit on images also bounds the reserve in Decode to 4096 records.
    if (!IsInRange(OutHeader.ImageCount, 1, FQuorlCompositeBitmap::MaxImageCount) ||
        !IsInRange(OutHeader.ResolutionCount, 1, FQuorlCompositeBitmap::MaxResolutionCount))
    {
        OutError = Printf("'%s' has invalid image counts: images=%d resolutions=%d.", PathText, OutHeader.ImageCount,
                          OutHeader.ResolutionCount);
        return false;
    }
    // With 2 resolutions the first image starts at 16 + 12 * 2 = 40. A table that ends exactly at
    // the end of the file passes here, and ReadImageLayout then refuses the first image.
    OutHeader.FirstImageAt = HeaderBytes + ResolutionEntryBytes * OutHeader.ResolutionCount;
    if (OutHeader.FirstImageAt > Size)
    {
        OutError = Printf("'%s' has a resolution table outside the file.", PathText);
        return false;
    }
    return true;
}

// The image header at Position, and that its row table and pixel block fit in the file.
bool ReadImageLayout(std::span<const uint8> Bytes, int64 Position, int32 ImageIndex, const char* PathText,
                     FImageLayout& OutLayout, std::string& OutError)
{
    const FByteReader Reader(Bytes);
    const int64 Size = Reader.Size();
    // Position is never past the end: it is either the checked FirstImageAt or the end of an image
    // that was found to fit, so the difference is not negative.
    if (Size - Position < ImageHeaderBytes)
    {
        OutError = Printf("'%s' is truncated before image %d header.", PathText, ImageIndex);
        return false;
    }
    const int32 Width = Reader.Int32LE(Position);
    const int32 Height = Reader.Int32LE(Position + 4);
    const int32 Unknown = Reader.Int32LE(Position + 8);
    // Limiting both sides to 4096 keeps one image's pixel block at 16777216 bytes or less, which
    // bounds what the callers allocate for it.
    if (!IsInRange(Width, 1, FQuorlCompositeBitmap::MaxImageSide) ||
        !IsInRange(Height, 1, FQuorlCompositeBitmap::MaxImageSide) || Unknown != 0)
    {
        OutError = Printf("'%s' image %d has invalid header: width=%d height=%d unknown=%d.", PathText, ImageIndex,
                          Width, Height, Unknown);
        return false;
    }
    OutLayout.Width = Width;
    OutLayout.Height = Height;
    OutLayout.RowTableAt = Position + ImageHeaderBytes;
    // A 3 by 2 image at position 40 has its row table at 52, its pixel block at 52 + 4 * 2 = 60
    // with 6 bytes, and the next image at 66.
    OutLayout.PixelBlockAt = OutLayout.RowTableAt + RowOffsetBytes * Height;
    OutLayout.PixelBlockBytes = static_cast<int64>(Width) * Height;
    // The first test keeps the subtraction in the second from going negative.
    if (OutLayout.PixelBlockAt > Size || OutLayout.PixelBlockBytes > Size - OutLayout.PixelBlockAt)
    {
        OutError = Printf("'%s' image %d data is outside the file.", PathText, ImageIndex);
        return false;
    }
    return true;
}

// Hands every row's Width source bytes to StoreRow with the image row it goes to: file row i
// becomes image row Height - 1 - i.
template <typename TStoreRow>
bool ReadRows(std::span<const uint8> Bytes, const FImageLayout& Layout, int32 ImageIndex, const char* PathText,
              std::string& OutError, TStoreRow&& StoreRow)
{
    const FByteReader Reader(Bytes);
    // The last offset at which a whole row still fits: 6 - 3 = 3 for the 3 by 2 image. It is never
    // negative, since Height is at least 1.
    const int64 LastRowOffset = Layout.PixelBlockBytes - Layout.Width;
    for (int32 FileRow = 0; FileRow < Layout.Height; ++FileRow)
    {
        // Rows are found through the table, not by counting, so they may lie in any order in the
        // block, and two rows may share the same bytes.
        const int32 RowOffset = Reader.Int32LE(Layout.RowTableAt + RowOffsetBytes * FileRow);
        if (RowOffset < 0 || RowOffset > LastRowOffset)
        {
            OutError =
                Printf("'%s' image %d row %d has invalid row offset %d.", PathText, ImageIndex, FileRow, RowOffset);
            return false;
        }
        StoreRow(static_cast<int64>(Layout.Height - 1 - FileRow), Bytes.data() + Layout.PixelBlockAt + RowOffset);
    }
    return true;
}

bool LoadFile(const std::string& Path, std::vector<uint8>& OutBytes, std::string& OutError)
{
    if (!FFileHelper::LoadFileToArray(OutBytes, Path))
    {
        OutError = Printf("Could not read Quorl composite bitmap file '%s'.", Path.c_str());
        return false;
    }
    return true;
}
} // namespace

bool FQuorlCompositeBitmap::Read(const std::string& Path, std::span<const FColor> Palette,
                                 FQuorlCompositeBitmap& OutBitmap, std::string& OutError, bool bTransparentIndexZero)
{
    std::vector<uint8> Bytes;
    // Decode is what resets OutBitmap, so skipping it after a failed load keeps the record as it
    // was.
    return LoadFile(Path, Bytes, OutError) && Decode(Bytes, Path, Palette, OutBitmap, OutError, bTransparentIndexZero);
}

bool FQuorlCompositeBitmap::Decode(std::span<const uint8> Bytes, const std::string& Path,
                                   std::span<const FColor> Palette, FQuorlCompositeBitmap& OutBitmap,
                                   std::string& OutError, bool bTransparentIndexZero)
{
    const char* const PathText = Path.c_str();
    const int64 Size = static_cast<int64>(Bytes.size());
    // Reset before any check, so that a reused record cannot show images of the file read before.
    OutBitmap = FQuorlCompositeBitmap();
    OutBitmap.SourcePath = Path;

    // Checked before the header, so a palette that is too short leaves both counts at 0.
    if (Palette.size() < PaletteColorCount)
    {
        OutError = Printf("'%s' cannot be decoded without a 256-color Quorl palette.", PathText);
        return false;
    }
    FFileHeader Header;
    const bool bHeaderRead = ReadFileHeader(Bytes, PathText, Header, OutError);
    // Copied before the result is looked at, so the declared counts can still be shown when the
    // header is refused. They are 0 if it failed before the counts were read.
    OutBitmap.ImageCount = Header.ImageCount;
    OutBitmap.ResolutionCount = Header.ResolutionCount;
    if (!bHeaderRead)
    {
        return false;
    }
    OutBitmap.FileSize = static_cast<int32>(Size);

    // One table for the whole file, with the palette's own alpha replaced. It has an entry for
    // each value a byte can take, so the pixel loop needs no range check.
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
    int64 Position = Header.FirstImageAt;
    for (int32 ImageIndex = 0; ImageIndex < OutBitmap.ImageCount; ++ImageIndex)
    {
        FImageLayout Layout;
        if (!ReadImageLayout(Bytes, Position, ImageIndex, PathText, Layout, OutError))
        {
            return false;
        }
        FQuorlImage Image;
        Image.Width = Layout.Width;
        Image.Height = Layout.Height;
        Image.Pixels.resize(static_cast<std::size_t>(Layout.PixelBlockBytes));
        const auto StoreRow = [&Image, &Colors](int64 ImageRow, const uint8* Source)
        {
            FColor* const Target = Image.Pixels.data() + ImageRow * Image.Width;
            for (int32 Column = 0; Column < Image.Width; ++Column)
            {
                Target[Column] = Colors[Source[Column]];
            }
        };
        if (!ReadRows(Bytes, Layout, ImageIndex, PathText, OutError, StoreRow))
        {
            return false;
        }
        // Added only after all its rows were read, so Images never holds a partly filled image.
        OutBitmap.Images.push_back(std::move(Image));
        Position = Layout.PixelBlockAt + Layout.PixelBlockBytes;
    }

    // Bytes left over after the last image make the file invalid. All images are already in
    // OutBitmap at this point, so a full list does not mean success.
    if (Position != Size)
    {
        OutError = Printf("'%s' ended at byte %lld while parser stopped at byte %lld.", PathText,
                          static_cast<long long>(Size), static_cast<long long>(Position));
        return false;
    }
    return true;
}

bool FQuorlCompositeBitmap::ReadIndexedImage(const std::string& Path, int32 ImageIndex, FQuorlIndexedImage& OutImage,
                                             std::string& OutError)
{
    std::vector<uint8> Bytes;
    return LoadFile(Path, Bytes, OutError) && DecodeIndexedImage(Bytes, Path, ImageIndex, OutImage, OutError);
}

bool FQuorlCompositeBitmap::DecodeIndexedImage(std::span<const uint8> Bytes, const std::string& Path, int32 ImageIndex,
                                               FQuorlIndexedImage& OutImage, std::string& OutError)
{
    const char* const PathText = Path.c_str();
    OutImage = FQuorlIndexedImage();
    FFileHeader Header;
    if (!ReadFileHeader(Bytes, PathText, Header, OutError))
    {
        return false;
    }
    if (ImageIndex < 0 || ImageIndex >= Header.ImageCount)
    {
        OutError = Printf("'%s' has no image %d: it holds %d.", PathText, ImageIndex, Header.ImageCount);
        return false;
    }
    int64 Position = Header.FirstImageAt;
    FImageLayout Layout;
    // The loop includes ImageIndex itself, so Layout ends up describing the wanted image. The
    // range check above ensures that it runs at least once.
    for (int32 Index = 0; Index <= ImageIndex; ++Index)
    {
        if (!ReadImageLayout(Bytes, Position, Index, PathText, Layout, OutError))
        {
            return false;
        }
        Position = Layout.PixelBlockAt + Layout.PixelBlockBytes;
    }
    // Filled apart from OutImage, so that a bad row offset halfway through leaves OutImage empty.
    std::vector<uint8> Indices(static_cast<std::size_t>(Layout.PixelBlockBytes));
    const auto StoreRow = [&Indices, Width = Layout.Width](int64 ImageRow, const uint8* Source)
    { std::copy(Source, Source + Width, Indices.data() + ImageRow * Width); };
    if (!ReadRows(Bytes, Layout, ImageIndex, PathText, OutError, StoreRow))
    {
        return false;
    }
    OutImage.Width = Layout.Width;
    OutImage.Height = Layout.Height;
    OutImage.Indices = std::move(Indices);
    return true;
}

const FQuorlImage* FQuorlCompositeBitmap::GetImage(int32 Index) const
{
    // A failed decode can leave fewer images than the header counts.
    if (Index < 0 || Index >= ImageCount || static_cast<std::size_t>(Index) >= Images.size())
    {
        return nullptr;
    }
    // The pointer leads into Images and is valid only until that vector is changed or the record
    // goes away.
    return &Images[Index];
}
