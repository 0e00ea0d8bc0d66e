/*
 * Checks the two debug image writers by the picture size in the PNG header, not by pixels. A flat
 * city with one water tile is drawn with and without a ring of extension tiles, and empty data
 * must be refused with a message that names the image and its path.
 */
#include "City/CityDebugImages.h"
#include "City/CityCornerHeights.h"
#include "City/CityMapExtensionRing.h"
#include "City/TileClassMap.h"

#include "CityTestCities.h"
#include "Fixtures/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
struct FPngSize
{
    uint32 Width = 0;
    uint32 Height = 0;
    bool operator==(const FPngSize&) const = default;
};

// Width and height from the IHDR chunk that follows the eight-byte signature.
FPngSize ReadPngSize(const std::string& Bytes)
{
    // Each byte goes through uint8 before it is widened, since a signed char would spread its sign
    // bit: 640 is 0x0280, and its byte 0x80 would become 0xFFFFFF80.
    auto BigEndian = [&Bytes](std::size_t At)
    {
        return (uint32(uint8(Bytes[At])) << 24) | (uint32(uint8(Bytes[At + 1])) << 16) |
               (uint32(uint8(Bytes[At + 2])) << 8) | uint32(uint8(Bytes[At + 3]));
    };
    // The height ends at byte 24, so shorter data is turned away before anything is read past its
    // end. The size of 0 x 0 then fails the comparison in the test.
    if (Bytes.size() < 24 || Bytes.compare(1, 3, "PNG") != 0 || Bytes.compare(12, 4, "IHDR") != 0)
    {
        return {};
    }
    return {BigEndian(16), BigEndian(20)};
}
} // namespace

TEST(CityDebugImages, DrawTheCityWithItsRingAtAboutSixHundredPixels)
{
    FCityFileData City = MakeFlatCity();
    MakeWaterTile(TileAt(City, 10, 10), 3);
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    const std::vector<uint8> Classes = BuildTileClassMap(City.Tiles, Grid);
    // The grid values are used unscaled, as only their number affects the picture size.
    std::vector<float> HeightsCm(Grid.begin(), Grid.end());
    const FCityMapExtensionRing Ring = BuildMapExtensionRing(City.Tiles, Grid, Classes, 16, 200.0f);
    const FCityMapExtensionRing NoRing;

    FTemporaryFolder Folder;
    std::string Error;
    ASSERT_TRUE(WriteTileClassImage(Folder.File("ring/classes.png"), Classes, Ring, Error)) << Error;
    ASSERT_TRUE(WriteCornerHeightImage(Folder.File("ring/heights.png"), HeightsCm, Ring, Error)) << Error;
    ASSERT_TRUE(WriteTileClassImage(Folder.File("city/classes.png"), Classes, NoRing, Error)) << Error;
    ASSERT_TRUE(WriteCornerHeightImage(Folder.File("city/heights.png"), HeightsCm, NoRing, Error)) << Error;
    // The ring adds 16 tiles per side: 128 + 2 * 16 = 160, with one more corner than tiles. The
    // pixel sizes fit a side of at most 640: 640 / 160 gives 4, but 640 / 161 falls just short of
    // 4 and gives 3.
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("ring/classes.png")), (FPngSize{160 * 4, 160 * 4}));
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("ring/heights.png")), (FPngSize{161 * 3, 161 * 3}));
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("city/classes.png")), (FPngSize{128 * 5, 128 * 5}));
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("city/heights.png")), (FPngSize{129 * 4, 129 * 4}));
}

TEST(CityDebugImages, RefuseACityThatIsNotBuilt)
{
    FTemporaryFolder Folder;
    const FCityMapExtensionRing NoRing;
    std::string Error;
    EXPECT_FALSE(WriteTileClassImage(Folder.File("classes.png"), {}, NoRing, Error));
    EXPECT_EQ(Error, "Cannot write the tile class image '" + Folder.File("classes.png") + "': the city is not built.");
    EXPECT_FALSE(WriteCornerHeightImage(Folder.File("heights.png"), {}, NoRing, Error));
    EXPECT_EQ(Error,
              "Cannot write the corner height image '" + Folder.File("heights.png") + "': the city is not built.");
}
