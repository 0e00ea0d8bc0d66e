/*
 * Serialises a bitmap description into bytes, with each header value either derived from the
 * content or replaced by an override. Images come from MakeImage or MakeImageFromPicture; Build
 * writes header, resolution table, images and trailing bytes in that order and patches the file
 * size last. Nothing is checked for consistency, which is what lets MakeFuzzSeeds produce broken
 * files through the same path.
 */
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"

#include "Core/Files/FileHelper.h"

namespace
{
constexpr int64 ResolutionEntryBytes = 12;

void PutLittleEndian32(std::vector<uint8>& Bytes, uint32 Value)
{
    for (int32 Shift = 0; Shift < 32; Shift += 8)
    {
        Bytes.push_back(static_cast<uint8>(Value >> Shift));
    }
}

// Overwrites four bytes that must already exist; it neither grows the array nor checks the range.
void PutLittleEndian32At(std::vector<uint8>& Bytes, std::size_t Offset, uint32 Value)
{
    for (int32 Byte = 0; Byte < 4; ++Byte)
    {
        Bytes[Offset + Byte] = static_cast<uint8>(Value >> (8 * Byte));
    }
}
} // namespace

// RowOffsets stays empty, so Build places the rows one after another. The block's length is not
// compared with Width * Height.
FQuorlBitmapWriter::FImage FQuorlBitmapWriter::MakeImage(int32 Width, int32 Height, std::vector<uint8> FileRows)
{
    FImage Image;
    Image.Width = Width;
    Image.Height = Height;
    Image.PixelBlock = std::move(FileRows);
    return Image;
}

FQuorlBitmapWriter::FImage FQuorlBitmapWriter::MakeImageFromPicture(int32 Width, int32 Height,
                                                                    const std::vector<uint8>& Picture)
{
    std::vector<uint8> FileRows;
    FileRows.reserve(Picture.size());
    // Copies whole rows from the bottom up: a 2 x 2 picture {1, 2, 3, 4} is stored as {3, 4, 1,
    // 2}. Picture must hold at least Width * Height bytes.
    for (int32 Row = Height - 1; Row >= 0; --Row)
    {
        const auto RowStart = Picture.begin() + static_cast<std::ptrdiff_t>(Row) * Width;
        FileRows.insert(FileRows.end(), RowStart, RowStart + Width);
    }
    return MakeImage(Width, Height, std::move(FileRows));
}

std::vector<FColor> FQuorlBitmapWriter::MakeTestPalette(uint8 Alpha)
{
    std::vector<FColor> Palette;
    for (int32 Index = 0; Index < 256; ++Index)
    {
        // The blue value wraps at 256: index 7 gives 7 * 37 = 259, stored as 3.
        Palette.emplace_back(static_cast<uint8>(Index), static_cast<uint8>(255 - Index), static_cast<uint8>(Index * 37),
                             Alpha);
    }
    return Palette;
}

// A 4 x 2 image with one resolution entry takes 16 header bytes, 12 table bytes, 12 image header
// bytes, 8 for two row offsets and 8 pixels: 56 in all.
std::vector<uint8> FQuorlBitmapWriter::Build() const
{
    std::vector<uint8> File;
    PutLittleEndian32(File, 0); // size, patched below
    PutLittleEndian32(File, HeaderWordAt4);
    PutLittleEndian32(File, static_cast<uint32>(ImageCount.value_or(static_cast<int32>(Images.size()))));
    PutLittleEndian32(File, static_cast<uint32>(ResolutionCount));
    const int64 TableBytes = ResolutionTableBytes.value_or(ResolutionEntryBytes * ResolutionCount);
    for (int64 Byte = 0; Byte < TableBytes; ++Byte)
    {
        // The pattern restarts with every 12-byte entry, running from 0xA0 to 0xAB.
        File.push_back(static_cast<uint8>(0xA0 + Byte % 12));
    }
    for (const FImage& Image : Images)
    {
        PutLittleEndian32(File, static_cast<uint32>(Image.Width));
        PutLittleEndian32(File, static_cast<uint32>(Image.Height));
        PutLittleEndian32(File, static_cast<uint32>(Image.Unknown));
        for (int32 Row = 0; Row < Image.Height; ++Row)
        {
            // A short RowOffsets list covers the first rows and the rest fall back to the plain
            // position; entries past Height are ignored.
            const bool bGiven = static_cast<std::size_t>(Row) < Image.RowOffsets.size();
            const int32 Offset = bGiven ? Image.RowOffsets[Row] : Row * Image.Width;
            PutLittleEndian32(File, static_cast<uint32>(Offset));
        }
        File.insert(File.end(), Image.PixelBlock.begin(), Image.PixelBlock.end());
    }
    File.insert(File.end(), TrailingBytes.begin(), TrailingBytes.end());
    // Patched once everything is written, so the real size includes the trailing bytes.
    PutLittleEndian32At(File, 0, DeclaredFileSize.value_or(static_cast<uint32>(File.size())));
    return File;
}

bool FQuorlBitmapWriter::SaveToFile(const std::string& Path) const
{
    return FFileHelper::SaveArrayToFile(Build(), Path);
}

std::vector<std::pair<std::string, std::vector<uint8>>> FQuorlBitmapWriter::MakeFuzzSeeds()
{
    std::vector<uint8> Gradient(64 * 40);
    for (std::size_t Index = 0; Index < Gradient.size(); ++Index)
    {
        Gradient[Index] = static_cast<uint8>(Index * 7 + Index / 64);
    }

    FQuorlBitmapWriter Plain;
    Plain.ResolutionCount = 3;
    Plain.Images.push_back(MakeImage(4, 2, {0, 1, 2, 3, 4, 5, 6, 7}));
    Plain.Images.push_back(MakeImage(64, 40, Gradient));
    Plain.Images.push_back(MakeImage(1, 1, {255}));

    // Rows out of order and sharing bytes.
    FQuorlBitmapWriter Shared;
    FImage SharedImage = MakeImage(3, 4, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0});
    // Row 0 takes bytes 9 to 11, rows 1 and 2 both take 0 to 2, and row 3 takes 4 to 6.
    SharedImage.RowOffsets = {9, 0, 0, 4};
    Shared.Images.push_back(SharedImage);

    FQuorlBitmapWriter Broken = Plain;
    Broken.Images[1].RowOffsets.assign(40, 0);
    // Row 17 starts at 2497 and needs 64 bytes, so it ends one byte past the 2560-byte block. The
    // other rows all share offset 0.
    Broken.Images[1].RowOffsets[17] = 64 * 40 - 63;

    // The cockpit map's icon file: thirteen pictures, strips of square frames at 3 and 12.
    FQuorlBitmapWriter Icons;
    for (int32 Picture = 0; Picture < 13; ++Picture)
    {
        Icons.Images.push_back(MakeImage(2, 2, {0, 1, 2, 3}));
    }
    Icons.Images[3] = MakeImage(32, 4, std::vector<uint8>(Gradient.begin(), Gradient.begin() + 128));
    Icons.Images[12] = MakeImage(9, 3, std::vector<uint8>(Gradient.begin(), Gradient.begin() + 27));
    FQuorlBitmapWriter TooWide = Icons;
    // All 4097 pixels are present, so the width is the only thing unusual about this strip.
    TooWide.Images[3] = MakeImage(4097, 1, std::vector<uint8>(4097, 5));
    FQuorlBitmapWriter SignBit = Icons;
    // Row 1's offset is negative as a signed value and 2147483648 as an unsigned one, so both
    // readings fall outside the block.
    SignBit.Images[3].RowOffsets = {0, static_cast<int32>(0x80000000u), 0, 0};

    return {{"plain.bmp", Plain.Build()},
            {"shared_rows.bmp", Shared.Build()},
            {"bad_row.bmp", Broken.Build()},
            {"map_icons.bmp", Icons.Build()},
            {"strip_4097_wide.bmp", TooWide.Build()},
            {"row_offset_sign_bit.bmp", SignBit.Build()}};
}
