/*
 * Loads PNG images by two routes: FSlateDynamicImageBrush reading files from a temporary folder,
 * and DecodePngToTexture given the bytes directly. Valid images are written with FPngWriter, and
 * their texels are then read back and compared with the source pixels. Broken ones are made by
 * cutting a valid file short or by putting chunks together by hand. On failure the brush becomes
 * an empty image and logs one warning, while the direct call returns null and leaves a message in
 * its error string.
 */
#include "Slate/Styling/SlatePngImage.h"
#include "Core/Files/FileHelper.h"
#include "Core/Image/PngWriter.h"
#include "Core/Logging/LogCapture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A PNG signature and header chunk claiming Width x Height; the decoder reads sizes from it first.
std::vector<uint8> PngHeaderClaiming(uint32 Width, uint32 Height)
{
    std::vector<uint8> Bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const uint32 Value : {Width, Height})
    {
        // PNG stores integers with the highest byte first, so a width of 16385 (0x4001) is written
        // as 0, 0, 0x40, 0x01.
        for (int32 Shift = 24; Shift >= 0; Shift -= 8)
        {
            Bytes.push_back(static_cast<uint8>(Value >> Shift));
        }
    }
    Bytes.insert(Bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return Bytes;
}

// The PNG with an empty IDAT chunk (length 0, its CRC) in front of its first one; legal, and the
// form a long fuzz run found the decoder stumbling on.
std::vector<uint8> WithEmptyImageDataFirst(std::vector<uint8> Png)
{
    const uint8 Type[] = {'I', 'D', 'A', 'T'};
    const auto Found = std::search(Png.begin(), Png.end(), std::begin(Type), std::end(Type));
    const std::vector<uint8> Empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    // The search finds the chunk's type, but a chunk begins with its four-byte length. The empty
    // chunk therefore goes in four bytes earlier; at the match itself it would separate the length
    // from its type.
    if (Found - Png.begin() >= 4)
    {
        Png.insert(Found - 4, Empty.begin(), Empty.end());
    }
    return Png;
}
} // namespace

// The pixels differ from one another in colour and alpha, so a swapped channel or row would show.
// The last one has alpha 0 and still has to keep its colour (10, 20, 30), which premultiplied
// alpha would have turned to 0.
TEST(SlatePngImage, DecodesIntoABgraTextureOnce)
{
    FTemporaryFolder Folder;
    const std::vector<FColor> Pixels = {FColor(255, 0, 0, 255), FColor(0, 255, 0, 128), FColor(0, 0, 255, 255),
                                        FColor(10, 20, 30, 0)};
    ASSERT_TRUE(FPngWriter::WriteBgra8(Folder.File("Two.png"), 2, 2, Pixels));
    FSlateDynamicImageBrush Brush(Folder.File("Two.png"));
    ASSERT_TRUE(Brush.IsLoaded());
    EXPECT_EQ(Brush.ImageSize, FVector2D(2, 2));
    EXPECT_EQ(Brush.GetTexture(), Brush.GetOwnedTexture());
    const UTexture2D* const Texture = Brush.GetOwnedTexture();
    EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
    // Texels are four bytes each in blue, green, red, alpha order, so pixel Index starts at byte
    // Index * 4.
    const uint8* const Texels = static_cast<const uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
    for (std::size_t Index = 0; Index < Pixels.size(); ++Index)
    {
        EXPECT_EQ(Texels[Index * 4 + 0], Pixels[Index].B);
        EXPECT_EQ(Texels[Index * 4 + 1], Pixels[Index].G);
        EXPECT_EQ(Texels[Index * 4 + 2], Pixels[Index].R);
        EXPECT_EQ(Texels[Index * 4 + 3], Pixels[Index].A);
    }
    // Ends the read lock taken above; Texels must not be read after this.
    Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
    // A size passed in replaces the file's own 2 x 2 as the brush's ImageSize.
    FSlateDynamicImageBrush Sized(Folder.File("Two.png"), FVector2D(64, 32));
    EXPECT_EQ(Sized.ImageSize, FVector2D(64, 32));
}

TEST(SlatePngImage, BadInputGivesTheEmptyImageWithOneWarning)
{
    FTemporaryFolder Folder;
    ASSERT_TRUE(FPngWriter::WriteBgra8(Folder.File("Good.png"), 4, 4, std::vector<FColor>(16, FColor(1, 2, 3))));
    std::vector<uint8> Good;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Good, Folder.File("Good.png")));
    // Half of the file still starts like a PNG, so it gets past the first check and fails in the
    // decoding step.
    Folder.WriteBytes("Truncated.png",
                      std::vector<uint8>(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Good.size() / 2)));
    Folder.WriteFile("Text.png", "not an image at all");
    // Only the width is too large. The size is refused while looking at the header, so the reason
    // is the same as for a file that is no PNG.
    Folder.WriteBytes("Huge.png", PngHeaderClaiming(16385, 4));
    // A few bytes claiming a gigabyte of image data must not make the decoder reserve it.
    std::vector<uint8> HugeChunk = PngHeaderClaiming(4, 4);
    // The claimed length is 0x40000000 bytes while only a few follow, so it has to be compared
    // with what is left of the file before it is used.
    HugeChunk.insert(HugeChunk.end(), {0x40, 0, 0, 0, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0, 0});
    Folder.WriteBytes("HugeChunk.png", HugeChunk);
    // Nothing but an empty IDAT chunk before the end: no image data at all.
    std::vector<uint8> OnlyEmptyData = PngHeaderClaiming(4, 4);
    OnlyEmptyData.insert(OnlyEmptyData.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E,
                                               0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    Folder.WriteBytes("OnlyEmptyData.png", OnlyEmptyData);
    // This path exists and has the right extension but can't be read as a file.
    Folder.MakeFolder("Folder.png");

    struct FCase
    {
        const char* Name;
        // Part of the warning that tells the failures apart. For the folder and the missing file
        // it is only the file name.
        const char* Reason;
    };
    const FCase Cases[] = {
        {"Truncated.png", "does not decode"},     {"Text.png", "not a PNG"},    {"Huge.png", "not a PNG"},
        {"HugeChunk.png", "runs past the end"},   {"Folder.png", "Folder.png"}, {"Missing.png", "Missing.png"},
        {"OnlyEmptyData.png", "does not decode"},
    };
    for (const FCase& Case : Cases)
    {
        // A new capture for each case, so the count of one warning covers this load alone.
        FLogCapture Log(true);
        FSlateDynamicImageBrush Brush(Folder.File(Case.Name));
        EXPECT_FALSE(Brush.IsLoaded()) << Case.Name;
        EXPECT_EQ(Brush.DrawAs, ESlateBrushDrawType::NoDrawType) << Case.Name;
        EXPECT_EQ(Brush.ImageSize, FVector2D::ZeroVector) << Case.Name;
        EXPECT_EQ(Log.CountContaining("Warning"), 1) << Case.Name;
        EXPECT_TRUE(Log.Contains(Case.Reason))
            << Case.Name << ": " << (Log.GetLines().empty() ? "" : Log.GetLines()[0].Line);
    }
}

// Compares the decoded texels with the pixels first written, so the extra chunk must neither stop
// the decoder nor shift the data.
TEST(SlatePngImage, AnEmptyImageDataChunkDecodesAsWithoutIt)
{
    FTemporaryFolder Folder;
    const std::vector<FColor> Pixels = {FColor(255, 0, 0, 255), FColor(0, 255, 0, 128), FColor(0, 0, 255, 255),
                                        FColor(10, 20, 30, 0)};
    ASSERT_TRUE(FPngWriter::WriteBgra8(Folder.File("Two.png"), 2, 2, Pixels));
    std::vector<uint8> Plain;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Plain, Folder.File("Two.png")));
    const std::vector<uint8> Padded = WithEmptyImageDataFirst(Plain);
    // An empty chunk is 4 bytes of length, 4 of type and 4 of CRC. The check also shows that the
    // helper did insert it.
    ASSERT_EQ(Padded.size(), Plain.size() + 12);
    std::string Error;
    UTexture2D* const Texture = DecodePngToTexture(Padded, nullptr, Error);
    ASSERT_NE(Texture, nullptr) << Error;
    ASSERT_EQ(Texture->GetSizeX(), 2);
    const uint8* const Texels = static_cast<const uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
    for (std::size_t Index = 0; Index < Pixels.size(); ++Index)
    {
        EXPECT_EQ(Texels[Index * 4 + 0], Pixels[Index].B) << Index;
        EXPECT_EQ(Texels[Index * 4 + 2], Pixels[Index].R) << Index;
        EXPECT_EQ(Texels[Index * 4 + 3], Pixels[Index].A) << Index;
    }
    Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
    // No brush owns this texture, so the test releases it itself.
    Texture->ConditionalBeginDestroy();
}

// At four bytes a pixel, 20000 x 20000 would need 1.6 GB, so the size has to be turned down from
// the header alone.
TEST(SlatePngImage, RefusesSidesAboveTheLimitBeforeDecoding)
{
    std::string Error;
    const std::vector<uint8> Huge = PngHeaderClaiming(20000, 20000);
    EXPECT_EQ(DecodePngToTexture(Huge, nullptr, Error), nullptr);
    EXPECT_FALSE(Error.empty());
    // Cleared so that the next message can only come from the call with no bytes.
    Error.clear();
    EXPECT_EQ(DecodePngToTexture({}, nullptr, Error), nullptr);
    EXPECT_EQ(Error, "not a PNG image");
}
