/*
 * Builds bitmaps in memory with FWindowsBitmapWriter, alters header fields or bytes, and compares
 * what the decoders return with colours from the same test palette or with exact messages. Decode
 * serves the checks that need a fresh result; the checks of what a failure leaves behind call the
 * decoder directly on an output filled beforehand. Tests of the picture come first, then those of
 * the palette alone. A file that loads but fails a check leaves the output empty, whereas a file
 * that cannot be read leaves it as it was.
 */
#include "OriginalData/Images/WindowsBitmap8.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// Only a label in these tests: the bytes come from memory, and the path is passed along to appear
// in the messages.
constexpr const char* FixturePath = "/bmp/Fixture.bmp";

// Result of one decode, kept together so that a failed check of bSucceeded can print Error beside
// it.
struct FDecoded
{
    bool bSucceeded = false;
    FQuorlImage Image;
    std::string Error;
};

// Starts from an empty image and an empty error on each call, so it cannot show whether a failure
// clears old contents. Unless an index is passed, no palette entry becomes transparent.
FDecoded Decode(const std::vector<uint8>& Bytes, int32 TransparentIndex = NoTransparentPaletteIndex)
{
    FDecoded Decoded;
    Decoded.bSucceeded = DecodeWindowsBitmap8(Bytes, FixturePath, Decoded.Image, Decoded.Error, TransparentIndex);
    return Decoded;
}

// What the reader makes of palette entry Index of FWindowsBitmapWriter::MakeTestPalette.
FColor TestColor(int32 Index)
{
    // Alpha is set to 255 so that the comparison does not depend on the alpha the written palette
    // carries.
    return FWindowsBitmapWriter::MakeTestPalette()[Index].WithAlpha(255);
}

// Gives the expected pixels in picture order, one opaque colour per index. A test that expects a
// transparent pixel has to spell its list out instead.
std::vector<FColor> TestColors(const std::vector<uint8>& Indices)
{
    std::vector<FColor> Colors;
    for (const uint8 Index : Indices)
    {
        Colors.push_back(TestColor(Index));
    }
    return Colors;
}

// Overwrites four bytes, lowest byte first: -40 is 0xFFFFFFD8 and becomes D8 FF FF FF. Bytes must
// already reach to Offset + 4, since the vector is neither grown nor range checked. The cast to
// uint32 makes the shift work on the plain bit pattern of a negative value.
void PutInt32(std::vector<uint8>& Bytes, std::size_t Offset, int32 Value)
{
    for (int32 Byte = 0; Byte < 4; ++Byte)
    {
        Bytes[Offset + Byte] = static_cast<uint8>(static_cast<uint32>(Value) >> (8 * Byte));
    }
}

// Gives a writer with all 256 test colours. Picture holds palette indices without row padding,
// Width times the absolute Height of them. Tests change fields of the result before they call
// Build.
FWindowsBitmapWriter MakeWriter(int32 Width, int32 Height, std::vector<uint8> Picture)
{
    FWindowsBitmapWriter Writer;
    Writer.Width = Width;
    Writer.Height = Height;
    Writer.Picture = std::move(Picture);
    Writer.Palette = FWindowsBitmapWriter::MakeTestPalette();
    return Writer;
}
} // namespace

TEST(WindowsBitmap8, DecodesBottomUpAndTopDownRowsToTheSamePicture)
{
    // Widths around the four-byte row alignment; the writer pads rows with bytes that decode to
    // a colour of their own, so a wrong stride shows.
    for (const int32 Width : {1, 3, 4, 5, 8})
    {
        SCOPED_TRACE(Width);
        std::vector<uint8> Picture;
        for (int32 Index = 0; Index < Width * 2; ++Index)
        {
            // The indices are all different, from 3 up to 78 at width 8, so swapped rows or
            // shifted columns show up in the comparison.
            Picture.push_back(static_cast<uint8>(3 + 5 * Index));
        }
        // A negative height marks rows stored from the top down. The decoded height is 2 in both
        // cases, without the sign.
        for (const int32 Height : {2, -2})
        {
            SCOPED_TRACE(Height);
            const FDecoded Decoded = Decode(MakeWriter(Width, Height, Picture).Build());
            ASSERT_TRUE(Decoded.bSucceeded) << Decoded.Error;
            EXPECT_EQ(Decoded.Image.Width, Width);
            EXPECT_EQ(Decoded.Image.Height, 2);
            EXPECT_EQ(Decoded.Image.Pixels, TestColors(Picture));
        }
    }
}

TEST(WindowsBitmap8, UsesARowStrideOfWidthRoundedUpToFourBytes)
{
    // Width 5 is stored in 8-byte rows: the file is exactly the header, the palette and 2 x 8 bytes,
    // and one byte fewer puts the pixels outside the file.
    FWindowsBitmapWriter Writer = MakeWriter(5, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::vector<uint8> Bytes = Writer.Build();
    // 54 is the 14-byte file header plus the 40-byte information header, and 1024 is 256 entries
    // of 4 bytes.
    EXPECT_EQ(Bytes.size(), 54u + 1024u + 16u);
    EXPECT_TRUE(Decode(Bytes).bSucceeded);

    // The byte cut off is padding, as the last row holds 5 pixels and 3 filler bytes. The file is
    // refused all the same, because the last row too must be stored at its full stride.
    Writer.DroppedTrailingBytes = 1;
    EXPECT_EQ(Decode(Writer.Build()).Error, "'/bmp/Fixture.bmp' pixel data is outside the file.");
}

TEST(WindowsBitmap8, ReadsAsManyPaletteEntriesAsTheHeaderUses)
{
    // Indices 15 and 16 lie on either side of the end of a sixteen-entry palette; 0 and 255 are
    // the ends of a full one.
    const std::vector<uint8> Picture = {0, 15, 16, 200, 255};

    FWindowsBitmapWriter AllColors = MakeWriter(5, 1, Picture);
    // Zero as the colour count stands for all 256 entries, and a negative count is expected to act
    // the same.
    AllColors.ColorsUsed = 0;
    const FDecoded All = Decode(AllColors.Build());
    ASSERT_TRUE(All.bSucceeded) << All.Error;
    EXPECT_EQ(All.Image.Pixels, TestColors(Picture));

    AllColors.ColorsUsed = -3;
    // Success needs no check of its own here, since a failed decode would leave no pixels to
    // match.
    EXPECT_EQ(Decode(AllColors.Build()).Image.Pixels, TestColors(Picture));

    // Sixteen entries: indices 16 and above decode as all zero.
    FWindowsBitmapWriter Sixteen = MakeWriter(5, 1, Picture);
    Sixteen.Palette = FWindowsBitmapWriter::MakeTestPalette(16);
    const FDecoded Few = Decode(Sixteen.Build());
    ASSERT_TRUE(Few.bSucceeded) << Few.Error;
    EXPECT_EQ(Few.Image.Pixels, (std::vector<FColor>{TestColor(0), TestColor(15), FColor::Transparent,
                                                     FColor::Transparent, FColor::Transparent}));

    // The palette sits after an information header longer than 40 bytes; the pixels wherever
    // their offset says.
    FWindowsBitmapWriter LongHeader = MakeWriter(5, 1, Picture);
    // The palette now starts at 14 + 124 = 138 and not at 54, and ten further bytes part it from
    // the pixels. A decoder relying on either usual position would return wrong colours.
    LongHeader.InfoHeaderSize = 124;
    LongHeader.GapBeforePixels = 10;
    const FDecoded Long = Decode(LongHeader.Build());
    ASSERT_TRUE(Long.bSucceeded) << Long.Error;
    EXPECT_EQ(Long.Image.Pixels, TestColors(Picture));
}

TEST(WindowsBitmap8, MakesTheTransparentIndexBlackWithAlphaZero)
{
    // The neighbours 253 and 255 show that only the keyed entry changes.
    const std::vector<uint8> Picture = {253, 254, 255, 0};
    const std::vector<uint8> Bytes = MakeWriter(4, 1, Picture).Build();

    // This constant selects index 254, so the second pixel loses its colour as well as its alpha.
    const FDecoded Keyed = Decode(Bytes, WindowsBitmapTransparentPaletteIndex);
    ASSERT_TRUE(Keyed.bSucceeded) << Keyed.Error;
    EXPECT_EQ(Keyed.Image.Pixels,
              (std::vector<FColor>{TestColor(253), FColor::Transparent, TestColor(255), TestColor(0)}));

    // Index 0 can be keyed like any other, so the value for no transparent entry has to be
    // something other than 0.
    const FDecoded KeyedZero = Decode(Bytes, 0);
    EXPECT_EQ(KeyedZero.Image.Pixels,
              (std::vector<FColor>{TestColor(253), TestColor(254), TestColor(255), FColor::Transparent}));

    const FDecoded Opaque = Decode(Bytes, NoTransparentPaletteIndex);
    EXPECT_EQ(Opaque.Image.Pixels, TestColors(Picture));
}

TEST(WindowsBitmap8, AcceptsTheLargestSides)
{
    // 4096 is the last side accepted, and 4097 is refused in the table of broken files. As a
    // multiple of four, this width needs no row padding.
    const FDecoded Wide = Decode(MakeWriter(4096, -1, std::vector<uint8>(4096, 9)).Build());
    ASSERT_TRUE(Wide.bSucceeded) << Wide.Error;
    EXPECT_EQ(Wide.Image.Width, 4096);

    // One pixel per row still takes four bytes, so the file stores 4096 x 4 = 16384 bytes for 4096
    // decoded pixels.
    const FDecoded Tall = Decode(MakeWriter(1, -4096, std::vector<uint8>(4096, 9)).Build());
    ASSERT_TRUE(Tall.bSucceeded) << Tall.Error;
    EXPECT_EQ(Tall.Image.Height, 4096);
    EXPECT_EQ(Tall.Image.Pixels.size(), 4096u);
}

TEST(WindowsBitmap8, RejectsBrokenFilesWithTheirMessages)
{
    const std::string BadHeader = "'/bmp/Fixture.bmp' has an invalid Windows bitmap header.";
    const std::string BadPalette = "'/bmp/Fixture.bmp' has an invalid 8-bit palette.";
    const std::string Unsupported = "'/bmp/Fixture.bmp' is not an uncompressed 8-bit paletted Windows bitmap: ";
    // Each case starts from the same 4 x 1 bitmap of 54 + 1024 + 4 = 1082 bytes. The short
    // declared size is therefore 1081, and an information header of 1069 bytes starting at 14
    // would end at 1083, one past the file. LowestHeight uses INT32_MIN because its absolute value
    // does not fit in an int32, so negating it to get a row count would overflow.
    const struct
    {
        const char* Name;
        // Edits the writer before Build; null when a case alters only the finished bytes.
        std::function<void(FWindowsBitmapWriter&)> Change;
        std::string Message;
        std::function<void(std::vector<uint8>&)> Patch = nullptr; // on the written bytes
    } Cases[] = {
        {"53Bytes",
         [](auto& Writer)
         {
             // Without palette and pixel rows only the 54 header bytes remain, and dropping one
             // leaves 53.
             Writer.Palette.clear();
             Writer.Picture.clear();
             Writer.Height = 0;
             Writer.DroppedTrailingBytes = 1;
         },
         "'/bmp/Fixture.bmp' is too small to be a Windows bitmap."},
        {"OtherSignature", [](auto& Writer) { Writer.Signature = "BA"; },
         "'/bmp/Fixture.bmp' does not start with a Windows bitmap BM signature."},
        {"DeclaredSizeOneShort", [](auto& Writer) { Writer.DeclaredFileSize = 54 + 1024 + 4 - 1; }, BadHeader},
        {"ZeroPixelOffset", [](auto& Writer) { Writer.PixelDataOffset = 0; }, BadHeader},
        {"NegativePixelOffset", [](auto& Writer) { Writer.PixelDataOffset = -4; }, BadHeader},
        {"InfoHeaderOf39Bytes", [](auto& Writer) { Writer.InfoHeaderSize = 39; }, BadHeader},
        {"InfoHeaderPastTheEnd", nullptr, BadHeader, [](auto& Bytes) { PutInt32(Bytes, 14, 1082 - 14 + 1); }},
        {"NegativeInfoHeader", nullptr, BadHeader, [](auto& Bytes) { PutInt32(Bytes, 14, -40); }},
        {"ZeroWidth", [](auto& Writer) { Writer.Width = 0; },
         Unsupported + "width=0 height=1 planes=1 bpp=8 compression=0."},
        {"WiderThan4096", [](auto& Writer) { Writer.Width = 4097; },
         Unsupported + "width=4097 height=1 planes=1 bpp=8 compression=0."},
        {"ZeroHeight", [](auto& Writer) { Writer.Height = 0; },
         Unsupported + "width=4 height=0 planes=1 bpp=8 compression=0."},
        {"TallerThan4096TopDown", [](auto& Writer) { Writer.Height = -4097; },
         Unsupported + "width=4 height=-4097 planes=1 bpp=8 compression=0."},
        {"LowestHeight", nullptr, Unsupported + "width=4 height=-2147483648 planes=1 bpp=8 compression=0.",
         [](auto& Bytes) { PutInt32(Bytes, 22, INT32_MIN); }},
        {"TwoPlanes", [](auto& Writer) { Writer.Planes = 2; },
         Unsupported + "width=4 height=1 planes=2 bpp=8 compression=0."},
        {"FourBitsPerPixel", [](auto& Writer) { Writer.BitsPerPixel = 4; },
         Unsupported + "width=4 height=1 planes=1 bpp=4 compression=0."},
        {"RunLengthCoded", [](auto& Writer) { Writer.Compression = 1; },
         Unsupported + "width=4 height=1 planes=1 bpp=8 compression=1."},
        {"ColorsUsed257", [](auto& Writer) { Writer.ColorsUsed = 257; }, BadPalette},
        {"PalettePastTheEnd",
         [](auto& Writer)
         {
             // The palette runs past the end of the file even though the pixels are inside it.
             Writer.Palette = FWindowsBitmapWriter::MakeTestPalette(4);
             // Six entries would end at 54 + 24 = 78, but the file stops at 54 + 16 + 4 - 4 = 70.
             // The four pixel bytes at 54 to 57 lie inside it, so the refusal has to come from the
             // palette check.
             Writer.ColorsUsed = 6;
             Writer.PixelDataOffset = 54;
             Writer.DroppedTrailingBytes = 4;
         },
         BadPalette},
        {"PixelOffsetPastTheEnd", [](auto& Writer) { Writer.PixelDataOffset = 0x7FFFFFFF; },
         "'/bmp/Fixture.bmp' pixel data is outside the file."},
        {"LastRowShort", [](auto& Writer) { Writer.DroppedTrailingBytes = 1; },
         "'/bmp/Fixture.bmp' pixel data is outside the file."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FWindowsBitmapWriter Writer = MakeWriter(4, 1, {1, 2, 3, 4});
        // Calling an empty std::function throws, so cases without a Change must be passed over;
        // the same goes for Patch.
        if (Case.Change)
        {
            Case.Change(Writer);
        }
        std::vector<uint8> Bytes = Writer.Build();
        if (Case.Patch)
        {
            Case.Patch(Bytes);
        }
        FDecoded Decoded;
        // Filled with 7 x 7 = 49 pixels because an image that was empty from the start could not
        // show that the failure cleared it. This is also why Decode is not used here.
        Decoded.Image.Width = 7;
        Decoded.Image.Height = 7;
        Decoded.Image.Pixels.assign(49, FColor::White);
        Decoded.bSucceeded = DecodeWindowsBitmap8(Bytes, FixturePath, Decoded.Image, Decoded.Error,
                                                  WindowsBitmapTransparentPaletteIndex);
        EXPECT_FALSE(Decoded.bSucceeded);
        EXPECT_EQ(Decoded.Error, Case.Message);
        // A file that was loaded but failed a check leaves an empty image.
        EXPECT_EQ(Decoded.Image.Width, 0);
        EXPECT_EQ(Decoded.Image.Height, 0);
        EXPECT_TRUE(Decoded.Image.Pixels.empty());
    }
}

TEST(WindowsBitmap8, ReadsAFileAndLeavesTheImageAloneWhenItCannotBeRead)
{
    const FTemporaryFolder Folder;
    ASSERT_TRUE(MakeWriter(2, 2, {1, 2, 3, 254}).SaveToFile(Folder.File("BMP/PEOPLE1.BMP")));

    FQuorlImage Image;
    std::string Error;
    ASSERT_TRUE(ReadWindowsBitmap8(Folder.File("BMP/PEOPLE1.BMP"), Image, Error, 254)) << Error;
    EXPECT_EQ(Image.Pixels, (std::vector<FColor>{TestColor(1), TestColor(2), TestColor(3), FColor::Transparent}));

    // Image is reused on purpose: it still holds the 2 x 2 picture read above, which must survive
    // the failed read.
    const std::string Missing = Folder.File("BMP/MISSING.BMP");
    EXPECT_FALSE(ReadWindowsBitmap8(Missing, Image, Error, 254));
    EXPECT_EQ(Error, "Could not read Windows bitmap file '" + Missing + "'.");
    EXPECT_EQ(Image.Width, 2);
    EXPECT_EQ(Image.Pixels.size(), 4u);
}

TEST(WindowsBitmap8Palette, ReadsTheEntriesAtOffset54WithEntryZeroSeeThrough)
{
    // The first seed is a well-formed file. Its palette ends at 54 + 256 x 4 = 1078, and nothing
    // after that is needed to read it.
    const std::vector<uint8> Good = FWindowsBitmapWriter::MakePaletteSeeds().front().second;
    // The shortest file that holds the palette, its pixel row cut off.
    const std::vector<uint8> Shortest(Good.begin(), Good.begin() + 1078);
    for (const std::vector<uint8>* const Bytes : {&Good, &Shortest})
    {
        std::vector<FColor> Palette;
        std::string Error;
        ASSERT_TRUE(DecodeWindowsBitmap8Palette(*Bytes, FixturePath, Palette, Error)) << Error;
        ASSERT_EQ(Palette.size(), 256u);
        // Entry 0 keeps its red, green and blue and loses only its alpha, unlike the transparent
        // index of the picture decoder, which turns all zero.
        EXPECT_EQ(Palette[0], TestColor(0).WithAlpha(0));
        EXPECT_EQ(Palette[1], TestColor(1));
        EXPECT_EQ(Palette[255], TestColor(255));
    }

    // The header size is not followed: the entries are read at 54 even behind a longer header.
    FWindowsBitmapWriter LongHeader = MakeWriter(1, 1, {0});
    // This header pushes the palette to 14 + 44 = 58, exactly one entry later. Entry 1 is read at
    // 54 + 4 = 58 and so receives the first colour written.
    LongHeader.InfoHeaderSize = 44;
    std::vector<FColor> Palette;
    std::string Error;
    ASSERT_TRUE(DecodeWindowsBitmap8Palette(LongHeader.Build(), FixturePath, Palette, Error)) << Error;
    EXPECT_EQ(Palette[1], TestColor(0));
}

TEST(WindowsBitmap8Palette, RefusesFilesWithTheirMessagesAndLeavesNoPalette)
{
    // 29 bytes end in the middle of the two-byte colour depth at 28, and 1077 bytes are one short
    // of the whole palette.
    const std::map<std::string, std::string> Expected = {
        {"palette_29_bytes.bmp", "'/bmp/Fixture.bmp' is too small to be a Windows bitmap."},
        {"palette_bn.bmp", "'/bmp/Fixture.bmp' does not start with a Windows bitmap BM signature."},
        {"palette_24_bits.bmp",
         "'/bmp/Fixture.bmp' is not an uncompressed 8-bit Windows bitmap: bpp=24 compression=0."},
        {"palette_rle.bmp", "'/bmp/Fixture.bmp' is not an uncompressed 8-bit Windows bitmap: bpp=8 compression=1."},
        {"palette_1077_bytes.bmp", "'/bmp/Fixture.bmp' is too small to hold a 256-colour palette."},
    };
    // Counts the seeds matched by name, so that a renamed or missing seed fails the test instead
    // of being skipped unnoticed.
    std::size_t Refused = 0;
    for (const auto& [Name, Bytes] : FWindowsBitmapWriter::MakePaletteSeeds())
    {
        const auto Found = Expected.find(Name);
        if (Found == Expected.end())
        {
            continue;
        }
        SCOPED_TRACE(Name);
        // Three entries beforehand make it visible that a refusal empties the palette.
        std::vector<FColor> Palette(3);
        std::string Error;
        EXPECT_FALSE(DecodeWindowsBitmap8Palette(Bytes, FixturePath, Palette, Error));
        EXPECT_EQ(Error, Found->second);
        EXPECT_TRUE(Palette.empty());
        ++Refused;
    }
    EXPECT_EQ(Refused, Expected.size());

    // 30 and 31 bytes end inside the compression field, which is not read past the end.
    const std::vector<uint8> Good = FWindowsBitmapWriter::MakePaletteSeeds().front().second;
    // The colour depth fills bytes 28 and 29, so it can be read from 30 bytes on and the refusal
    // comes from the palette size instead.
    for (const std::size_t Length : {30u, 31u})
    {
        std::vector<FColor> Palette;
        std::string Error;
        const std::vector<uint8> Short(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length));
        EXPECT_FALSE(DecodeWindowsBitmap8Palette(Short, FixturePath, Palette, Error));
        EXPECT_EQ(Error, "'/bmp/Fixture.bmp' is too small to hold a 256-colour palette.");
    }

    const FTemporaryFolder Folder;
    std::vector<FColor> Palette(3);
    std::string Error;
    // Nothing was loaded, so the three entries stay.
    EXPECT_FALSE(ReadWindowsBitmap8Palette(Folder.File("BMP/DASH5.BMP"), Palette, Error));
    EXPECT_EQ(Error, "Could not read Windows bitmap file '" + Folder.File("BMP/DASH5.BMP") + "'.");
    EXPECT_EQ(Palette.size(), 3u);
}
