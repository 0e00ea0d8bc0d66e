/*
 * Writes a two-pixel image as a PNG into a temporary folder and checks the file's opening bytes,
 * then the messages for an image short of pixels and for an empty one.
 */
#include "OriginalData/Images/QuorlImagePng.h"

#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

TEST(QuorlImagePng, WritesAnImageAndRefusesOneWithoutItsPixels)
{
    FQuorlImage Image;
    Image.Width = 2;
    Image.Height = 1;
    Image.Pixels = {FColor(1, 2, 3, 0), FColor(4, 5, 6, 255)};
    const FTemporaryFolder Folder;
    std::string Error;
    ASSERT_TRUE(WriteQuorlImageToPng(Image, Folder.File("tile.png"), &Error)) << Error;
    std::ifstream Stream(Folder.File("tile.png"), std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");

    // One FColor takes 4 bytes, so dropping one of the two leaves 4 bytes where 2 x 1 x 4 = 8 are
    // needed.
    Image.Pixels.pop_back();
    EXPECT_FALSE(WriteQuorlImageToPng(Image, Folder.File("broken.png"), &Error));
    EXPECT_EQ(Error, "Cannot write PNG '" + Folder.File("broken.png") + "': 2x1 pixels need 8 bytes but 4 were given.");
    EXPECT_FALSE(WriteQuorlImageToPng(FQuorlImage(), Folder.File("empty.png"), &Error));
    EXPECT_EQ(Error, "Cannot write PNG '" + Folder.File("empty.png") + "' of 0x0 pixels.");
}
