/*
 * Serialises a paletted bitmap field by field into one byte vector. Build writes the headers with
 * placeholders, then the palette, the gap and the rows, cuts the tail, and only then patches in
 * the file size and the pixel offset. The palette seeds are copies of one working writer with a
 * single field changed in each, so a reader's refusal points at that field.
 */
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"

#include "Core/Files/FileHelper.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr std::size_t FileHeaderBytes = 14;
constexpr int32 BaseInfoHeaderBytes = 40;

// Low byte first; ByteCount must not exceed 4, or the shift would reach the width of Value.
void PutLittleEndian(std::vector<uint8>& Bytes, uint32 Value, int32 ByteCount)
{
    for (int32 Byte = 0; Byte < ByteCount; ++Byte)
    {
        Bytes.push_back(static_cast<uint8>(Value >> (8 * Byte)));
    }
}

void PutLittleEndian32At(std::vector<uint8>& Bytes, std::size_t Offset, uint32 Value)
{
    for (int32 Byte = 0; Byte < 4; ++Byte)
    {
        Bytes[Offset + Byte] = static_cast<uint8>(Value >> (8 * Byte));
    }
}
} // namespace

std::vector<FColor> FWindowsBitmapWriter::MakeTestPalette(int32 Count)
{
    std::vector<FColor> Colors;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        // The casts wrap at 256: index 250 gives red 4, green 244 and blue 5.
        Colors.emplace_back(static_cast<uint8>(10 + Index), static_cast<uint8>(2 * Index),
                            static_cast<uint8>(255 - Index), 0x77);
    }
    return Colors;
}

std::vector<uint8> FWindowsBitmapWriter::Build() const
{
    // Widened first, because the magnitude of the lowest int32 does not fit in 32 bits.
    const int64 Rows = std::llabs(static_cast<int64>(Height));
    // Rounds up to a multiple of four: a width of 5 gives 8, and 37 gives 40.
    const int32 Stride = (Width + 3) / 4 * 4;

    std::vector<uint8> File(Signature.begin(), Signature.end());
    // Cuts a longer signature as well as padding a short one, so the fields after it keep their
    // offsets.
    File.resize(2, 0);
    PutLittleEndian(File, 0, 4); // file size, patched below
    PutLittleEndian(File, 0, 4); // reserved
    PutLittleEndian(File, 0, 4); // pixel data offset, patched below

    PutLittleEndian(File, static_cast<uint32>(InfoHeaderSize), 4);
    PutLittleEndian(File, static_cast<uint32>(Width), 4);
    PutLittleEndian(File, static_cast<uint32>(Height), 4);
    PutLittleEndian(File, Planes, 2);
    PutLittleEndian(File, BitsPerPixel, 2);
    PutLittleEndian(File, Compression, 4);
    PutLittleEndian(File, static_cast<uint32>(Stride * Rows), 4); // image size
    PutLittleEndian(File, 2835, 4);                               // 72 dots per inch
    PutLittleEndian(File, 2835, 4);
    PutLittleEndian(File, static_cast<uint32>(ColorsUsed.value_or(static_cast<int32>(Palette.size()))), 4);
    PutLittleEndian(File, 0, 4); // important colours
    // A size below 40 changes only the declared value, since the 40 bytes above are written
    // regardless. A size of 52 adds 12 zeros.
    if (InfoHeaderSize > BaseInfoHeaderBytes)
    {
        File.resize(File.size() + (InfoHeaderSize - BaseInfoHeaderBytes), 0);
    }

    for (const FColor& Color : Palette)
    {
        File.insert(File.end(), {Color.B, Color.G, Color.R, Color.A});
    }
    File.resize(File.size() + GapBeforePixels, 0);

    const std::size_t RowsAt = File.size();
    for (int64 FileRow = 0; FileRow < Rows; ++FileRow)
    {
        // With Height 3 the first stored row is picture row 2; with -3 it is row 0.
        const int64 PictureRow = Height > 0 ? Rows - 1 - FileRow : FileRow;
        for (int32 Column = 0; Column < Stride; ++Column)
        {
            const std::size_t Index = static_cast<std::size_t>(PictureRow) * Width + Column;
            // Column is tested as well as Index, because in the padding columns Index already
            // points into the next picture row. A Picture that is too short is filled up with
            // PaddingByte.
            File.push_back(Column < Width && Index < Picture.size() ? Picture[Index] : PaddingByte);
        }
    }

    File.resize(File.size() - std::min<std::size_t>(File.size(), DroppedTrailingBytes));
    // The two patched fields end at byte 14, so a file cut shorter than that is left unpatched.
    // RowsAt was noted before the cut and may point past the end.
    if (File.size() >= FileHeaderBytes)
    {
        PutLittleEndian32At(File, 2, static_cast<uint32>(DeclaredFileSize.value_or(static_cast<int32>(File.size()))));
        PutLittleEndian32At(File, 10, static_cast<uint32>(PixelDataOffset.value_or(static_cast<int32>(RowsAt))));
    }
    return File;
}

bool FWindowsBitmapWriter::SaveToFile(const std::string& Path) const
{
    return FFileHelper::SaveArrayToFile(Build(), Path);
}

std::vector<std::pair<std::string, std::vector<uint8>>> FWindowsBitmapWriter::MakeFuzzSeeds()
{
    FWindowsBitmapWriter BottomUp;
    BottomUp.Width = 5;
    BottomUp.Height = 3;
    BottomUp.Palette = MakeTestPalette();
    BottomUp.Picture = {0, 1, 2, 3, 4, 250, 251, 252, 253, 254, 255, 9, 8, 7, 6};

    FWindowsBitmapWriter TopDown = BottomUp;
    TopDown.Height = -3;
    // The picture is inherited from BottomUp, so indices such as 250 lie past these 16 colours.
    TopDown.Palette = MakeTestPalette(16);
    TopDown.ColorsUsed = 16;
    TopDown.InfoHeaderSize = 52;
    TopDown.GapBeforePixels = 6;

    FWindowsBitmapWriter Wide;
    Wide.Width = 37;
    Wide.Height = 11;
    Wide.Palette = MakeTestPalette();
    // In a bitmap header zero stands for the full count, here 256, which is also what the palette
    // holds.
    Wide.ColorsUsed = 0;
    for (int32 Index = 0; Index < Wide.Width * Wide.Height; ++Index)
    {
        Wide.Picture.push_back(static_cast<uint8>(Index * 13));
    }

    std::vector<std::pair<std::string, std::vector<uint8>>> Seeds = {
        {"bottom_up.bmp", BottomUp.Build()}, {"top_down.bmp", TopDown.Build()}, {"wide.bmp", Wide.Build()}};
    for (auto& Seed : MakePaletteSeeds())
    {
        Seeds.push_back(std::move(Seed));
    }
    return Seeds;
}

std::vector<std::pair<std::string, std::vector<uint8>>> FWindowsBitmapWriter::MakePaletteSeeds()
{
    FWindowsBitmapWriter Good;
    Good.Palette = MakeTestPalette();
    Good.Picture = {7};
    // 14 + 40 + 1024 bytes of headers and palette, then one row of 4.
    const int32 GoodBytes = static_cast<int32>(Good.Build().size());

    FWindowsBitmapWriter Short = Good;
    // Good is 1082 bytes long, so 1053 are dropped and 29 remain.
    Short.DroppedTrailingBytes = GoodBytes - 29;
    FWindowsBitmapWriter WrongSignature = Good;
    WrongSignature.Signature = "BN";
    FWindowsBitmapWriter TrueColour = Good;
    TrueColour.BitsPerPixel = 24;
    FWindowsBitmapWriter RunLength = Good;
    RunLength.Compression = 1;
    // Ends inside the compression field.
    FWindowsBitmapWriter ThirtyOne = Good;
    ThirtyOne.DroppedTrailingBytes = GoodBytes - 31;
    FWindowsBitmapWriter ShortPalette = Good;
    // One byte short of the 1078 that headers and palette take, so only the last colour's reserved
    // byte is missing.
    ShortPalette.DroppedTrailingBytes = GoodBytes - 1077;
    return {{"palette_good.bmp", Good.Build()},         {"palette_29_bytes.bmp", Short.Build()},
            {"palette_bn.bmp", WrongSignature.Build()}, {"palette_24_bits.bmp", TrueColour.Build()},
            {"palette_rle.bmp", RunLength.Build()},     {"palette_1077_bytes.bmp", ShortPalette.Build()},
            {"palette_31_bytes.bmp", ThirtyOne.Build()}};
}
