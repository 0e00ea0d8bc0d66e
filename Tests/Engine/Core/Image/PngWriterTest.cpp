/*
 * Writes small images with FPngWriter, then checks either the decoded pixels or the refusal
 * message. Files are read back through stb_image, a separate decoder, so a mistake in the writer
 * is not masked by a matching one in its own code. DecodePng turns the file into plain RGBA bytes,
 * which the test compares with the channels it supplied. Refused images are run from a table that
 * names the expected text.
 */
#include "Core/Image/PngWriter.h"

#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace
{
struct FDecodedPng
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8> Rgba;
};

// Decoded with an independent reader, as RGBA whatever the stored channels.
bool DecodePng(const std::string& Path, FDecodedPng& Out)
{
    std::ifstream Stream(Path, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration. A file that cannot be opened gives no bytes, which the decoder
    // rejects, so the function returns false.
    const std::vector<uint8> Bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
    int Channels = 0;
    // The final 4 asks for four channels per pixel; Channels receives the count stored in the file
    // and is not used.
    stbi_uc* const Pixels =
        stbi_load_from_memory(Bytes.data(), static_cast<int>(Bytes.size()), &Out.Width, &Out.Height, &Channels, 4);
    if (Pixels == nullptr)
    {
        return false;
    }
    // The cast makes the multiplication run in std::size_t instead of int. The copy must be
    // finished before the decoder's buffer is freed.
    Out.Rgba.assign(Pixels, Pixels + static_cast<std::size_t>(Out.Width) * Out.Height * 4);
    stbi_image_free(Pixels);
    return true;
}
} // namespace

TEST(PngWriter, WritesPixelsRowByRowFromTheTopWithTheirAlpha)
{
    // The colours all differ and the 3x2 shape is not square, so swapped rows, columns or channels
    // would show. The fully transparent blue pixel must keep its colour.
    const std::vector<FColor> Pixels = {FColor(255, 0, 0, 255), FColor(0, 255, 0, 128),     FColor(0, 0, 255, 0),
                                        FColor(1, 2, 3, 4),     FColor(250, 251, 252, 253), FColor(9, 8, 7, 255)};
    const FTemporaryFolder Folder;
    // Neither debug nor sub exists yet, so the writer has to create them.
    const std::string Path = Folder.File("debug/sub/art.png");
    std::string Error;
    ASSERT_TRUE(FPngWriter::WriteBgra8(Path, 3, 2, Pixels, &Error)) << Error;

    FDecodedPng Decoded;
    ASSERT_TRUE(DecodePng(Path, Decoded));
    EXPECT_EQ(Decoded.Width, 3);
    EXPECT_EQ(Decoded.Height, 2);
    std::vector<uint8> Expected;
    for (const FColor& Color : Pixels)
    {
        // Named channels give RGBA order whatever order FColor uses in memory.
        Expected.insert(Expected.end(), {Color.R, Color.G, Color.B, Color.A});
    }
    EXPECT_EQ(Decoded.Rgba, Expected);

    // The byte form takes the same memory layout.
    const std::vector<uint8> Bytes = {30, 20, 10, 255, 60, 50, 40, 0};
    ASSERT_TRUE(FPngWriter::WriteBgra8(Folder.File("bytes.png"), 1, 2, Bytes, &Error)) << Error;
    ASSERT_TRUE(DecodePng(Folder.File("bytes.png"), Decoded));
    EXPECT_EQ(Decoded.Rgba, (std::vector<uint8>{10, 20, 30, 255, 40, 50, 60, 0}));
}

TEST(PngWriter, RefusesImagesItCannotWriteWithAMessageNamingThePath)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("blocker", "a file where a folder is needed");
    // Backs the spans built in the loop, so PixelCount in a case must not exceed 4.
    const std::vector<FColor> Four(4, FColor::White);
    // At four bytes per pixel, 2x2 needs 16 bytes and three pixels supply 12. The oversized case
    // also has too few pixels but expects the size message, so that check must come before the
    // byte count.
    const struct
    {
        const char* Name;
        std::string Path;
        int32 Width;
        int32 Height;
        std::size_t PixelCount;
        std::string Message;
    } Cases[] = {
        {"ZeroWidth", "/x/a.png", 0, 4, 4, "Cannot write PNG '/x/a.png' of 0x4 pixels."},
        {"NegativeHeight", "/x/a.png", 4, -1, 4, "Cannot write PNG '/x/a.png' of 4x-1 pixels."},
        {"TooFewPixels", "/x/a.png", 2, 2, 3,
         "Cannot write PNG '/x/a.png': 2x2 pixels need 16 bytes but 12 were given."},
        {"TooLarge", "/x/a.png", 16384, 16385, 4, "Cannot write PNG '/x/a.png': 16384x16385 pixels is too large."},
        {"FolderIsAFile", Folder.File("blocker/a.png"), 2, 2, 4, ""},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::string Error;
        EXPECT_FALSE(FPngWriter::WriteBgra8(Case.Path, Case.Width, Case.Height,
                                            std::span<const FColor>(Four.data(), Case.PixelCount), &Error));
        // An empty message marks a failure whose exact wording is not fixed here; the error must
        // still quote the path.
        if (Case.Message.empty())
        {
            EXPECT_NE(Error.find("'" + Case.Path + "'"), std::string::npos) << Error;
        }
        else
        {
            EXPECT_EQ(Error, Case.Message);
        }
    }
    // A null error pointer must be accepted even when the write is refused.
    EXPECT_FALSE(FPngWriter::WriteBgra8(Folder.File("none.png"), 0, 0, std::span<const FColor>(), nullptr));
}
