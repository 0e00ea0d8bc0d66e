/*
 * Checks how the cockpit map gets its icon strips and its palette from bitmap files under an
 * install folder. Each test works in its own temporary folder: it writes a good or deliberately
 * broken bitmap there, calls the loader with the install root, and looks at the returned flag, the
 * filled result and the error text, which must match word for word. A refused load must also leave
 * nothing usable in the caller's output.
 */
#include "UI/Cockpit/Map/VertigyroMapArt.h"

#include "Core/Files/FileHelper.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/UI/MapScenes.h"
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace
{
// Thirteen pictures: 1 x 2 ones, picture 3 of 20 x 2 (ten frames' room) and picture 12 of 7 x 3.
FQuorlBitmapWriter MakeIconFile()
{
    FQuorlBitmapWriter Writer;
    for (int32 Picture = 0; Picture < 13; ++Picture)
    {
        Writer.Images.push_back(FQuorlBitmapWriter::MakeImage(1, 2, {1, 2}));
    }
    // Each pixel holds its own index, 0 to 39, so one value tells which row and column it came
    // from: 21 is row 1, column 1 of a picture 20 wide.
    std::vector<uint8> Wide(40);
    for (int32 Index = 0; Index < 40; ++Index)
    {
        Wide[Index] = static_cast<uint8>(Index);
    }
    Writer.Images[3] = FQuorlBitmapWriter::MakeImageFromPicture(20, 2, Wide);
    Writer.Images[12] = FQuorlBitmapWriter::MakeImageFromPicture(7, 3, std::vector<uint8>(21, 9));
    return Writer;
}

class VertigyroMapArtTest : public ::testing::Test
{
protected:
    // Must stay declared before Root, whose initialiser calls it: members are built in order of
    // declaration.
    FTemporaryFolder Folder;
    std::string Root = Folder.File("Install");

    // The assertion inside returns only from this helper, so after a failed save the calling test
    // still runs on.
    void WriteIcons(const FQuorlBitmapWriter& Writer) const
    {
        ASSERT_TRUE(Writer.SaveToFile(Folder.File("Install/bmp/vyr3d.bmp")));
    }
};
} // namespace

TEST_F(VertigyroMapArtTest, LoadsTheTwoStripsTheSameWayUpAsThePicture)
{
    WriteIcons(MakeIconFile());
    FVertigyroMapIconStrip Missions;
    std::string Error;
    ASSERT_TRUE(
        LoadMapIconStrip(Root, VertigyroMap::MissionIconPicture, VertigyroMap::MissionIconMaxFrames, Missions, Error))
        << Error;
    EXPECT_EQ(Missions.FrameSize, 2);
    EXPECT_EQ(Missions.Width, 20);
    // 20 / 2 gives ten whole frames, but the limit passed in cuts the count to 8; Width and Pixels
    // still describe the whole 20 x 2 picture.
    EXPECT_EQ(Missions.FrameCount, 8);
    ASSERT_EQ(Missions.Pixels.size(), 40u);
    EXPECT_EQ(Missions.Pixels[0], 0);
    EXPECT_EQ(Missions.Pixels[21], 21); // row 1, column 1 as the picture shows it
    EXPECT_TRUE(Missions.IsUsable());

    FVertigyroMapIconStrip Services;
    ASSERT_TRUE(
        LoadMapIconStrip(Root, VertigyroMap::ServiceIconPicture, VertigyroMap::ServiceIconMaxFrames, Services, Error))
        << Error;
    EXPECT_EQ(Services.FrameSize, 3);
    EXPECT_EQ(Services.FrameCount, 2); // 7 / 3 whole frames
}

TEST_F(VertigyroMapArtTest, RefusesStripsItCannotUseWithAClearMessage)
{
    const std::string Written = Folder.File("Install/bmp/vyr3d.bmp");
    // The lookup resolves letter case and names the file as it first asked for it.
    const std::string Path = Folder.File("Install/BMP/VYR3D.BMP");
    FQuorlBitmapWriter SignBit = MakeIconFile();
    SignBit.Images[3].RowOffsets = {static_cast<int32>(0x80000000u), 0};
    FQuorlBitmapWriter TooWide = MakeIconFile();
    // The case that uses this file asks for picture 3 while the bad width is in picture 2, so a
    // broken header elsewhere in the file must fail the load too.
    TooWide.Images[2] = FQuorlBitmapWriter::MakeImage(4097, 1, std::vector<uint8>(4097, 3));
    const struct
    {
        const char* Name;
        std::optional<FQuorlBitmapWriter> File;
        int32 Picture;
        int32 MaxFrames;
        std::string Error;
    } Cases[] = {
        {"no file", std::nullopt, 3, 8,
         "The cockpit map's 'VYR3D.BMP' was not found in the bitmap folder of '" + Root + "'."},
        {"narrower than high", MakeIconFile(), 0, 8, "'" + Path + "' picture 0 of 1 x 2 pixels holds no square frame."},
        {"no frames wanted", MakeIconFile(), 3, 0, "'" + Path + "' picture 3 of 20 x 2 pixels holds no frame wanted."},
        {"no such picture", MakeIconFile(), 13, 8, "'" + Path + "' has no image 13: it holds 13."},
        {"sign bit", SignBit, 3, 8, "'" + Path + "' image 3 row 0 has invalid row offset -2147483648."},
        {"4097 wide", TooWide, 3, 8, "'" + Path + "' image 2 has invalid header: width=4097 height=1 unknown=0."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Removes the last case's bitmap, or a case without a file would find it. On the first
        // pass nothing is there yet, which remove reports by its return value and not by throwing.
        std::filesystem::remove(Written);
        if (Case.File)
        {
            WriteIcons(*Case.File);
        }
        // Starts as a filled fixture strip, so the last check shows that a failed load resets what
        // the caller passed in.
        FVertigyroMapIconStrip Strip = MakeMapFixtureStrip(2, 2);
        std::string Error;
        EXPECT_FALSE(LoadMapIconStrip(Root, Case.Picture, Case.MaxFrames, Strip, Error));
        EXPECT_EQ(Error, Case.Error);
        EXPECT_FALSE(Strip.IsUsable());
    }
}

TEST_F(VertigyroMapArtTest, LoadsThePaletteOrNoneWithTheReadersMessage)
{
    // Five leftover entries show that a failed load empties the palette and does not just leave it
    // alone.
    std::vector<FColor> Palette(5);
    std::string Error;
    EXPECT_FALSE(LoadMapPalette(Root, Palette, Error));
    EXPECT_EQ(Error, "The cockpit map's 'DASH5.BMP' was not found in the bitmap folder of '" + Root + "'.");
    EXPECT_TRUE(Palette.empty());

    const auto Seeds = FWindowsBitmapWriter::MakePaletteSeeds();
    ASSERT_TRUE(FFileHelper::SaveArrayToFile(Seeds[2].second, Folder.File("Install/BMP/DASH5.BMP")));
    EXPECT_FALSE(LoadMapPalette(Root, Palette, Error));
    EXPECT_EQ(Error,
              "'" + Folder.File("Install/BMP/DASH5.BMP") + "' does not start with a Windows bitmap BM signature.");
    EXPECT_TRUE(Palette.empty());

    ASSERT_TRUE(FFileHelper::SaveArrayToFile(Seeds[0].second, Folder.File("Install/BMP/DASH5.BMP")));
    ASSERT_TRUE(LoadMapPalette(Root, Palette, Error)) << Error;
    ASSERT_EQ(Palette.size(), 256u);
    // Index 0 is the see-through colour and gets alpha 0, while entry 200 has to be opaque.
    EXPECT_EQ(Palette[0].A, 0);
    EXPECT_EQ(Palette[200], FWindowsBitmapWriter::MakeTestPalette()[200].WithAlpha(255));
}
