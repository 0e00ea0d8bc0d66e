/*
 * Checks the decoder of composite bitmaps, files that hold several palette images behind one
 * header. A fixture writer builds the bytes, with wrong fields where a case wants them, and the
 * helpers decode them and return result, bitmap and error together. The decoder checks the
 * palette, the minimum size and the header in that order, then walks the images in file order, so
 * a fault stops it with the earlier images kept. Another route reads one image as palette indices;
 * it reports the same faults up to that image but empties its output on failure.
 */
#include "OriginalData/Images/QuorlCompositeBitmap.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using FImage = FQuorlBitmapWriter::FImage;

constexpr const char* FixturePath = "/bmp/Fixture.bmp";

// The alpha of the palette must not reach the image: decoded colours are opaque.
const std::vector<FColor> Palette = FQuorlBitmapWriter::MakeTestPalette(9);

struct FDecoded
{
    bool bSucceeded = false;
    FQuorlCompositeBitmap Bitmap;
    std::string Error;
};

// Transparency of index 0 is on unless a test turns it off, so an expectation built with
// OpaqueColors fits a default decode only if index 0 doesn't occur in it.
FDecoded Decode(const std::vector<uint8>& Bytes, bool bTransparentIndexZero = true,
                std::span<const FColor> WithPalette = Palette)
{
    FDecoded Decoded;
    Decoded.bSucceeded = FQuorlCompositeBitmap::Decode(Bytes, FixturePath, WithPalette, Decoded.Bitmap, Decoded.Error,
                                                       bTransparentIndexZero);
    return Decoded;
}

FDecoded DecodeImages(std::vector<FImage> Images)
{
    FQuorlBitmapWriter Writer;
    Writer.Images = std::move(Images);
    return Decode(Writer.Build());
}

FColor Opaque(uint8 Index)
{
    return Palette[Index].WithAlpha(255);
}

std::vector<FColor> OpaqueColors(const std::vector<uint8>& Indices)
{
    std::vector<FColor> Colors;
    for (const uint8 Index : Indices)
    {
        Colors.push_back(Opaque(Index));
    }
    return Colors;
}
} // namespace

TEST(QuorlCompositeBitmap, DecodesEveryImageWithItsRowsReversed)
{
    FQuorlBitmapWriter Writer;
    Writer.ResolutionCount = 3;
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(1, 3, {200, 201, 255}));
    const std::vector<uint8> Bytes = Writer.Build();

    const FDecoded Decoded = Decode(Bytes);
    ASSERT_TRUE(Decoded.bSucceeded) << Decoded.Error;
    const FQuorlCompositeBitmap& Bitmap = Decoded.Bitmap;
    EXPECT_EQ(Bitmap.SourcePath, FixturePath);
    EXPECT_EQ(Bitmap.FileSize, static_cast<int32>(Bytes.size()));
    EXPECT_EQ(Bitmap.ImageCount, 2);
    EXPECT_EQ(Bitmap.ResolutionCount, 3);
    ASSERT_EQ(Bitmap.Images.size(), 2u);
    EXPECT_EQ(Bitmap.Images[0].Width, 4);
    EXPECT_EQ(Bitmap.Images[0].Height, 2);
    // Rows come out last to first while the bytes within a row keep their order, so 1-4 then 5-8
    // becomes 5-8 then 1-4.
    EXPECT_EQ(Bitmap.Images[0].Pixels, OpaqueColors({5, 6, 7, 8, 1, 2, 3, 4}));
    EXPECT_EQ(Bitmap.Images[1].Width, 1);
    EXPECT_EQ(Bitmap.Images[1].Height, 3);
    EXPECT_EQ(Bitmap.Images[1].Pixels, OpaqueColors({255, 201, 200}));
}

TEST(QuorlCompositeBitmap, TakesRowsFromTheirOffsetsInAnyOrder)
{
    // The pixel block holds three distinct 3-byte rows at 0, 3 and 6.
    FImage Shared = FQuorlBitmapWriter::MakeImage(3, 3, {10, 11, 12, 20, 21, 22, 30, 31, 32});
    // An offset is a byte position in the pixel block, and rows may share one: all three show the
    // row at 6.
    Shared.RowOffsets = {6, 6, 6};
    FImage Shuffled = Shared;
    Shuffled.RowOffsets = {3, 6, 0}; // 6 is the last allowed offset, width * height - width
    FImage Unaligned = Shared;
    // Offsets needn't be multiples of the width. File row 0 starts at byte 1 and takes 11, 12, 20;
    // row 2 starts at byte 5 and takes 22, 30, 31, and comes first in the image since the rows are
    // reversed.
    Unaligned.RowOffsets = {1, 2, 5};

    const FDecoded Decoded = DecodeImages({Shared, Shuffled, Unaligned});
    ASSERT_TRUE(Decoded.bSucceeded) << Decoded.Error;
    const std::vector<FQuorlImage>& Images = Decoded.Bitmap.Images;
    EXPECT_EQ(Images[0].Pixels, OpaqueColors({30, 31, 32, 30, 31, 32, 30, 31, 32}));
    EXPECT_EQ(Images[1].Pixels, OpaqueColors({10, 11, 12, 30, 31, 32, 20, 21, 22}));
    EXPECT_EQ(Images[2].Pixels, OpaqueColors({22, 30, 31, 12, 20, 21, 11, 12, 20}));
}

TEST(QuorlCompositeBitmap, MakesIndexZeroTransparentOnlyWhenAsked)
{
    FQuorlBitmapWriter Writer;
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(3, 1, {0, 1, 255}));
    const std::vector<uint8> Bytes = Writer.Build();

    const FDecoded Transparent = Decode(Bytes, true);
    ASSERT_TRUE(Transparent.bSucceeded) << Transparent.Error;
    // Index 0 keeps its colour and loses just its alpha.
    EXPECT_EQ(Transparent.Bitmap.Images[0].Pixels,
              (std::vector<FColor>{Palette[0].WithAlpha(0), Opaque(1), Opaque(255)}));

    const FDecoded Opaqued = Decode(Bytes, false);
    ASSERT_TRUE(Opaqued.bSucceeded) << Opaqued.Error;
    EXPECT_EQ(Opaqued.Bitmap.Images[0].Pixels, OpaqueColors({0, 1, 255}));
}

TEST(QuorlCompositeBitmap, AcceptsTheLargestCountsAndSides)
{
    FQuorlBitmapWriter Many;
    // 4096 is the largest value accepted for the image count, the resolution count, the width and
    // the height; the tests below refuse 4097 for each of them.
    Many.ResolutionCount = 4096;
    for (int32 Index = 0; Index < 4096; ++Index)
    {
        // The cast wraps at 256, so image 4095 holds 4095 mod 256 = 255, the value checked below.
        Many.Images.push_back(FQuorlBitmapWriter::MakeImage(1, 1, {static_cast<uint8>(Index)}));
    }
    const FDecoded ManyDecoded = Decode(Many.Build());
    ASSERT_TRUE(ManyDecoded.bSucceeded) << ManyDecoded.Error;
    ASSERT_EQ(ManyDecoded.Bitmap.Images.size(), 4096u);
    EXPECT_EQ(ManyDecoded.Bitmap.Images[4095].Pixels, OpaqueColors({255}));

    const FDecoded Wide = DecodeImages({FQuorlBitmapWriter::MakeImage(4096, 1, std::vector<uint8>(4096, 7)),
                                        FQuorlBitmapWriter::MakeImage(1, 4096, std::vector<uint8>(4096, 8))});
    ASSERT_TRUE(Wide.bSucceeded) << Wide.Error;
    EXPECT_EQ(Wide.Bitmap.Images[0].Width, 4096);
    EXPECT_EQ(Wide.Bitmap.Images[1].Height, 4096);
}

TEST(QuorlCompositeBitmap, RejectsBrokenFilesWithTheirMessages)
{
    const auto OneImage = [](FQuorlBitmapWriter& Writer, FImage Image) { Writer.Images = {std::move(Image)}; };
    // The declared size is the first field of the file, so setting its low bytes to B and M gives
    // the signature of a Windows bitmap, which is recognised before the size is compared. A
    // declared size of 0xFFFFFFF0 must be printed as 4294967280 and not as a negative number.
    const struct
    {
        const char* Name;
        std::function<void(FQuorlBitmapWriter&)> Change;
        std::string Message;
    } Cases[] = {
        {"WindowsBitmap", [](auto& Writer) { Writer.DeclaredFileSize = 'B' | ('M' << 8) | (0x40u << 16); },
         "'/bmp/Fixture.bmp' is a Windows bitmap, not a Quorl composite bitmap."},
        {"DeclaredSizeOneShort", [](auto& Writer) { Writer.DeclaredFileSize = 55; },
         "'/bmp/Fixture.bmp' declares file size 55 but actual size is 56."},
        {"DeclaredSizeAboveTwoGigabytes", [](auto& Writer) { Writer.DeclaredFileSize = 0xFFFFFFF0u; },
         "'/bmp/Fixture.bmp' declares file size 4294967280 but actual size is 56."},
        {"NoImages", [](auto& Writer) { Writer.ImageCount = 0; },
         "'/bmp/Fixture.bmp' has invalid image counts: images=0 resolutions=1."},
        {"TooManyImages", [](auto& Writer) { Writer.ImageCount = 4097; },
         "'/bmp/Fixture.bmp' has invalid image counts: images=4097 resolutions=1."},
        {"NegativeImageCount", [](auto& Writer) { Writer.ImageCount = -1; },
         "'/bmp/Fixture.bmp' has invalid image counts: images=-1 resolutions=1."},
        {"NoResolutions",
         [](auto& Writer)
         {
             Writer.ResolutionCount = 0;
             // The table bytes stay in place, so the count of 0 is the only thing wrong with the
             // file.
             Writer.ResolutionTableBytes = 12;
         },
         "'/bmp/Fixture.bmp' has invalid image counts: images=1 resolutions=0."},
        {"TooManyResolutions", [](auto& Writer) { Writer.ResolutionCount = 4097; },
         "'/bmp/Fixture.bmp' has invalid image counts: images=1 resolutions=4097."},
        {"ResolutionTablePastTheEnd",
         [](auto& Writer)
         {
             Writer.ResolutionCount = 4096;
             // A count of 4096 is allowed in itself, but 12 bytes of table can't hold that many
             // entries, so the fault shows up against the length of the file.
             Writer.ResolutionTableBytes = 12;
         },
         "'/bmp/Fixture.bmp' has a resolution table outside the file."},
        {"SecondImageMissing",
         [](auto& Writer)
         {
             Writer.ImageCount = 2;
             // An image header takes 12 bytes, so 11 bytes are one too few for the second image.
             Writer.TrailingBytes.assign(11, 0);
         },
         "'/bmp/Fixture.bmp' is truncated before image 1 header."},
        {"ZeroWidth", [&](auto& Writer) { OneImage(Writer, FQuorlBitmapWriter::MakeImage(0, 2, {})); },
         "'/bmp/Fixture.bmp' image 0 has invalid header: width=0 height=2 unknown=0."},
        {"NegativeWidth", [&](auto& Writer) { OneImage(Writer, FQuorlBitmapWriter::MakeImage(-4, 2, {})); },
         "'/bmp/Fixture.bmp' image 0 has invalid header: width=-4 height=2 unknown=0."},
        {"TallerThan4096",
         [&](auto& Writer)
         {
             FImage Tall = FQuorlBitmapWriter::MakeImage(1, 4097, std::vector<uint8>(4097, 1));
             OneImage(Writer, Tall);
         },
         "'/bmp/Fixture.bmp' image 0 has invalid header: width=1 height=4097 unknown=0."},
        {"UnknownWordNotZero", [](auto& Writer) { Writer.Images[0].Unknown = 1; },
         "'/bmp/Fixture.bmp' image 0 has invalid header: width=4 height=2 unknown=1."},
        {"RowTablePastTheEnd",
         [](auto& Writer)
         {
             // A header of a 1 x 4096 image followed by far fewer than 4096 row offsets.
             Writer.Images.clear();
             Writer.ImageCount = 1;
             // As little-endian words these are width 1, height 0x1000 = 4096, the unknown word 0,
             // and then 4 bytes for a single row offset.
             Writer.TrailingBytes = {1, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
         },
         "'/bmp/Fixture.bmp' image 0 data is outside the file."},
        {"PixelBlockOneByteShort", [](auto& Writer) { Writer.Images[0].PixelBlock.pop_back(); },
         "'/bmp/Fixture.bmp' image 0 data is outside the file."},
        {"NegativeRowOffset",
         [](auto& Writer) {
             // Offset 0 is good for row 0, so row 1 is the one named.
             Writer.Images[0].RowOffsets = {0, -1};
         },
         "'/bmp/Fixture.bmp' image 0 row 1 has invalid row offset -1."},
        {"RowOffsetPastTheLastRow",
         [](auto& Writer) {
             // The last allowed offset is 4 * 2 - 4 = 4, so 4 in row 1 is valid and 5 in row 0 is
             // one too far.
             Writer.Images[0].RowOffsets = {5, 4};
         },
         "'/bmp/Fixture.bmp' image 0 row 0 has invalid row offset 5."},
        {"OneExtraByte", [](auto& Writer) { Writer.TrailingBytes = {0}; },
         "'/bmp/Fixture.bmp' ended at byte 57 while parser stopped at byte 56."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FQuorlBitmapWriter Writer;
        // This valid file has 56 bytes: 16 of header, 12 of resolution table, 12 of image header,
        // two row offsets of 4 bytes each and 8 pixels. The declared size of 55 and the end at
        // byte 57 in the cases are each one off from that.
        Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
        Case.Change(Writer);
        const FDecoded Decoded = Decode(Writer.Build());
        EXPECT_FALSE(Decoded.bSucceeded);
        EXPECT_EQ(Decoded.Error, Case.Message);
    }
}

TEST(QuorlCompositeBitmap, ChecksThePaletteAndTheSizeBeforeTheHeader)
{
    FQuorlBitmapWriter Writer;
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(1, 1, {1}));
    // 255 colours, one short of what the decoder asks for.
    const std::vector<FColor> ShortPalette(Palette.begin(), Palette.end() - 1);
    // Inputs with two faults fix the order of the checks: the short palette is reported even with
    // no bytes, and a file under 16 bytes counts as too small even when it begins with BM.
    const struct
    {
        const char* Name;
        std::vector<uint8> Bytes;
        // Views Palette or ShortPalette, which both outlive the cases.
        std::span<const FColor> WithPalette;
        std::string Message;
    } Cases[] = {
        {"ShortPalette", Writer.Build(), ShortPalette,
         "'/bmp/Fixture.bmp' cannot be decoded without a 256-color Quorl palette."},
        {"ShortPaletteAndNoBytes",
         {},
         ShortPalette,
         "'/bmp/Fixture.bmp' cannot be decoded without a 256-color Quorl palette."},
        {"FifteenBytes", std::vector<uint8>(15, 0), Palette,
         "'/bmp/Fixture.bmp' is too small to be a Quorl composite bitmap."},
        {"FifteenBytesOfWindowsBitmap",
         {'B', 'M', 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         Palette,
         "'/bmp/Fixture.bmp' is too small to be a Quorl composite bitmap."},
        {"SixteenZeroBytes", std::vector<uint8>(16, 0), Palette,
         "'/bmp/Fixture.bmp' declares file size 0 but actual size is 16."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FDecoded Decoded = Decode(Case.Bytes, true, Case.WithPalette);
        EXPECT_FALSE(Decoded.bSucceeded);
        EXPECT_EQ(Decoded.Error, Case.Message);
    }
}

TEST(QuorlCompositeBitmap, KeepsWhatWasDecodedBeforeAFault)
{
    FQuorlBitmapWriter Writer;
    Writer.ResolutionCount = 2;
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(2, 1, {3, 4}));
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(2, 1, {5, 6}));
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(2, 1, {7, 8}));
    // The only offset allowed in a 2 x 1 image is 2 * 1 - 2 = 0, so 1 breaks the second image.
    Writer.Images[1].RowOffsets = {1};

    const FDecoded Decoded = Decode(Writer.Build());
    EXPECT_FALSE(Decoded.bSucceeded);
    EXPECT_EQ(Decoded.Error, "'/bmp/Fixture.bmp' image 1 row 0 has invalid row offset 1.");
    const FQuorlCompositeBitmap& Bitmap = Decoded.Bitmap;
    EXPECT_EQ(Bitmap.ImageCount, 3);
    EXPECT_EQ(Bitmap.ResolutionCount, 2);
    ASSERT_EQ(Bitmap.Images.size(), 1u);
    EXPECT_EQ(Bitmap.Images[0].Pixels, OpaqueColors({3, 4}));

    // The header counts three images but only one was decoded.
    ASSERT_NE(Bitmap.GetImage(0), nullptr);
    EXPECT_EQ(Bitmap.GetImage(0)->Pixels, OpaqueColors({3, 4}));
    // The bound is the size of Images and not ImageCount, so a caller that loops up to ImageCount
    // has to expect null.
    EXPECT_EQ(Bitmap.GetImage(1), nullptr);
    EXPECT_EQ(Bitmap.GetImage(2), nullptr);
    EXPECT_EQ(Bitmap.GetImage(-1), nullptr);
}

TEST(QuorlCompositeBitmap, ReadsAFileAndNamesOneThatCannotBeRead)
{
    const FTemporaryFolder Folder;
    FQuorlBitmapWriter Writer;
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(2, 2, {0, 1, 2, 3}));
    ASSERT_TRUE(Writer.SaveToFile(Folder.File("BMP/VYR3D.BMP")));

    FQuorlCompositeBitmap Bitmap;
    std::string Error;
    ASSERT_TRUE(FQuorlCompositeBitmap::Read(Folder.File("BMP/VYR3D.BMP"), Palette, Bitmap, Error, true)) << Error;
    EXPECT_EQ(Bitmap.SourcePath, Folder.File("BMP/VYR3D.BMP"));
    ASSERT_NE(Bitmap.GetImage(0), nullptr);
    // File rows 0, 1 and 2, 3 come out as 2, 3, 0, 1, and the last argument of Read makes index 0
    // transparent.
    EXPECT_EQ(Bitmap.GetImage(0)->Pixels,
              (std::vector<FColor>{Opaque(2), Opaque(3), Palette[0].WithAlpha(0), Opaque(1)}));
    EXPECT_EQ(Bitmap.GetImage(1), nullptr);

    const std::string Missing = Folder.File("BMP/MISSING.BMP");
    EXPECT_FALSE(FQuorlCompositeBitmap::Read(Missing, Palette, Bitmap, Error, true));
    EXPECT_EQ(Error, "Could not read Quorl composite bitmap file '" + Missing + "'.");
    // A file that can't be read leaves the bitmap of the previous call in place, so a caller must
    // go by the return value and not by the contents.
    EXPECT_EQ(Bitmap.SourcePath, Folder.File("BMP/VYR3D.BMP"));
    EXPECT_EQ(Bitmap.Images.size(), 1u);
}

TEST(QuorlCompositeBitmap, ReadsOneImageAsIndicesTheSameWayUpAsTheDecodedOnes)
{
    FQuorlBitmapWriter Writer;
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(1, 1, {9}));
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(3, 2, {1, 2, 3, 4, 5, 0}));
    Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(2, 1, {7, 7}));
    const std::vector<uint8> Bytes = Writer.Build();

    FQuorlIndexedImage Image;
    std::string Error;
    ASSERT_TRUE(FQuorlCompositeBitmap::DecodeIndexedImage(Bytes, FixturePath, 1, Image, Error)) << Error;
    EXPECT_EQ(Image.Width, 3);
    EXPECT_EQ(Image.Height, 2);
    EXPECT_EQ(Image.Indices, (std::vector<uint8>{4, 5, 0, 1, 2, 3}));
    // Both routes must agree on the row order, so that indices and decoded colours can be matched
    // pixel by pixel.
    EXPECT_EQ(Decode(Bytes, false).Bitmap.Images[1].Pixels, OpaqueColors({4, 5, 0, 1, 2, 3}));

    // Images after the one wanted are not looked at: here the header promises two more.
    Writer.ImageCount = 5;
    // The full decode has to fail here, which shows that the file really is broken after its third
    // image.
    ASSERT_FALSE(Decode(Writer.Build()).bSucceeded);
    EXPECT_TRUE(FQuorlCompositeBitmap::DecodeIndexedImage(Writer.Build(), FixturePath, 1, Image, Error)) << Error;
}

TEST(QuorlCompositeBitmap, RefusesAnIndexedImageWithTheDecodersMessages)
{
    FQuorlBitmapWriter Plain;
    Plain.Images.push_back(FQuorlBitmapWriter::MakeImage(2, 2, {1, 2, 3, 4}));
    Plain.Images.push_back(FQuorlBitmapWriter::MakeImage(2, 2, {1, 2, 3, 4}));
    FQuorlBitmapWriter SignBit = Plain;
    // The bit pattern 0x80000000 is -2147483648 as an int32, so the message shows that the offset
    // is treated as signed.
    SignBit.Images[1].RowOffsets = {0, static_cast<int32>(0x80000000u)};
    FQuorlBitmapWriter BeyondLastRow = Plain;
    BeyondLastRow.Images[1].RowOffsets = {3, 0};
    FQuorlBitmapWriter WideEarlier = Plain;
    // Image 1 can be reached only by passing image 0, so a bad header there stops the read as
    // well.
    WideEarlier.Images[0] = FQuorlBitmapWriter::MakeImage(4097, 1, std::vector<uint8>(4097, 1));
    FQuorlBitmapWriter WrongSize = Plain;
    // Two images of 12 + 8 + 4 bytes after 28 bytes of header and table make 76, so the file
    // declares 77.
    WrongSize.DeclaredFileSize = static_cast<uint32>(Plain.Build().size() + 1);
    FQuorlBitmapWriter Truncated = Plain;
    Truncated.Images[1].PixelBlock.pop_back();

    const struct
    {
        const char* Name;
        // Refers to one of the writers above without copying it; they live until the end of the
        // test.
        const FQuorlBitmapWriter& Writer;
        int32 Index;
        std::string Error;
    } Cases[] = {
        {"sign bit", SignBit, 1, "'/bmp/Fixture.bmp' image 1 row 1 has invalid row offset -2147483648."},
        {"past the last row", BeyondLastRow, 1, "'/bmp/Fixture.bmp' image 1 row 0 has invalid row offset 3."},
        {"wide earlier image", WideEarlier, 1,
         "'/bmp/Fixture.bmp' image 0 has invalid header: width=4097 height=1 unknown=0."},
        {"declared size", WrongSize, 0, "'/bmp/Fixture.bmp' declares file size 77 but actual size is 76."},
        {"pixels outside", Truncated, 1, "'/bmp/Fixture.bmp' image 1 data is outside the file."},
        {"no such image", Plain, 2, "'/bmp/Fixture.bmp' has no image 2: it holds 2."},
        {"negative index", Plain, -1, "'/bmp/Fixture.bmp' has no image -1: it holds 2."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Starts out filled, so the checks on width and indices prove that a failure empties it.
        FQuorlIndexedImage Image{1, 1, {5}};
        std::string Error;
        EXPECT_FALSE(
            FQuorlCompositeBitmap::DecodeIndexedImage(Case.Writer.Build(), FixturePath, Case.Index, Image, Error));
        EXPECT_EQ(Error, Case.Error);
        EXPECT_EQ(Image.Width, 0);
        EXPECT_TRUE(Image.Indices.empty());
    }
}
