/*
 * Checks the pictures of tile classes and corner heights that can be written for a city, by the
 * pixel size of the resulting PNG files and by the error given for empty input. The city data is
 * built directly, without an actor: corner heights first, then classes from them, then the ring
 * from both.
 */
#include "City/Actor/CityDebugImages.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Tiles/TileClassMap.h"

#include "Fixtures/Scopes/PngSize.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

TEST(CityDebugImages, DrawTheCityWithItsRingAtAboutSixHundredPixels)
{
    FCityFileData City = MakeFlatCity();
    MakeWaterTile(TileAt(City, 10, 10), 3);
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    const std::vector<uint8> Classes = BuildTileClassMap(City.Tiles, Grid);
    // The raw grid values are merely converted to float, not scaled to centimetres; only the image
    // size is checked.
    std::vector<float> HeightsCm(Grid.begin(), Grid.end());
    const FCityMapExtensionRing Ring = BuildMapExtensionRing(City.Tiles, Grid, Classes, 16, 200.0f);
    const FCityMapExtensionRing NoRing;

    FTemporaryFolder Folder;
    std::string Error;
    ASSERT_TRUE(WriteTileClassImage(Folder.File("ring/classes.png"), Classes, Ring, Error)) << Error;
    ASSERT_TRUE(WriteCornerHeightImage(Folder.File("ring/heights.png"), HeightsCm, Ring, Error)) << Error;
    ASSERT_TRUE(WriteTileClassImage(Folder.File("city/classes.png"), Classes, NoRing, Error)) << Error;
    ASSERT_TRUE(WriteCornerHeightImage(Folder.File("city/heights.png"), HeightsCm, NoRing, Error)) << Error;
    // A ring of 16 tiles makes the side 128 + 2 * 16 = 160 tiles, or 161 corners. Each tile or
    // corner takes the largest whole number of pixels that keeps the side within 640: 161 corners
    // at 4 would need 644, so they get 3.
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("ring/classes.png")), FIntPoint(160 * 4, 160 * 4));
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("ring/heights.png")), FIntPoint(161 * 3, 161 * 3));
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("city/classes.png")), FIntPoint(128 * 5, 128 * 5));
    EXPECT_EQ(ReadPngSize(Folder.ReadFile("city/heights.png")), FIntPoint(129 * 4, 129 * 4));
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
