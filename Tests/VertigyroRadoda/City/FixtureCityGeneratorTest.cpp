/*
 * Writes a complete fixture data root and reads it back through the loaders the program uses for
 * cities, meshes and bitmaps. This guards the other tests that build on the fixture: the city must
 * offer a river, a bridge, an airport site and all the land bands, and the art must have the sizes
 * and opacity checked here. The mesh library is loaded before the bitmaps because they are decoded
 * with its palette.
 */
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Model/Tiles/HangarSite.h"
#include "City/Model/Tiles/TileClassMap.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Images/QuorlCompositeBitmap.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <set>

TEST(FixtureCityGenerator, WritesADataRootWithAWholeCity)
{
    FTemporaryFolder Folder;
    const std::string Path = WriteFixtureCity(Folder.File("Root"));
    EXPECT_EQ(Path, Folder.File("Root/cities/fixture.ux2"));
    EXPECT_TRUE(IsValidOriginalGameRoot(Folder.File("Root")));

    FCityFileData City;
    std::string Error;
    ASSERT_TRUE(FCityFileData::Read(Path, City, Error)) << Error;
    EXPECT_EQ(City.CityName, FixtureCity::CityName);
    // The river is two tiles wide in this row: the ramps stand at River - 1 and River + 2, with
    // the bridge over the water between them.
    const int32 River = FixtureCity::RiverColumn(FixtureCity::BridgeRow);
    // Tiles are stored row by row, 128 to a row, so (64, 127) is index 64 + 128 * 127 = 16320.
    auto At = [&City](int32 X, int32 Y) -> const FCityTile& { return City.Tiles[X + 128 * Y]; };
    EXPECT_EQ(At(River - 1, FixtureCity::BridgeRow).BuildingCode, FixtureCity::WestRampCode);
    EXPECT_EQ(At(River + 2, FixtureCity::BridgeRow).BuildingCode, FixtureCity::EastRampCode);
    EXPECT_EQ(At(River, FixtureCity::BridgeRow).BuildingCode, FixtureCity::BridgeCode);
    EXPECT_TRUE(At(River + 1, FixtureCity::BridgeRow).bWater);
    EXPECT_TRUE(At(64, 127).bWater) << "the sea";

    std::set<uint8> Codes;
    for (const FCityTile& Tile : City.Tiles)
    {
        Codes.insert(Tile.BuildingCode);
    }
    for (const uint8 Code : {29, 30, 43, 113, 150, 180, 6, 1})
    {
        // The cast makes a failure print a number; a uint8 would print as a character.
        EXPECT_TRUE(Codes.contains(Code)) << int32(Code);
    }

    // The corner heights are needed by both the site search and the class map, so they are built
    // first.
    std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    EXPECT_EQ(FindHangarSite(City, &Grid), FIntPoint(FixtureCity::AirportMinX, FixtureCity::AirportMinY));
    const std::vector<uint8> Classes = BuildTileClassMap(City.Tiles, Grid);
    std::set<int32> Bands;
    for (const uint8 Code : Classes)
    {
        // Water has no band, so it is entered as -1 to keep it apart from land band 0.
        Bands.insert(IsWaterTileClass(Code) ? -1 : GetTileClassBand(GetTileClassBaseCode(Code)));
    }
    EXPECT_EQ(Bands, (std::set<int32>{-1, 0, 1, 2, 3, 4})) << "water and land of five bands";

    FQuorlMeshLibrary Library;
    ASSERT_TRUE(Library.LoadFromOriginalGameRoot(Folder.File("Root"), Error)) << Error;
    const std::vector<FColor>* Palette = nullptr;
    for (const int32 GeoId : {376, 377, 378, 379, 176, 5, 171, 150, 139, 269, 335})
    {
        EXPECT_NE(Library.FindObjectByGeoId(GeoId, Palette), nullptr) << GeoId;
    }
    FQuorlCompositeBitmap Art;
    ASSERT_TRUE(
        FQuorlCompositeBitmap::Read(Folder.File("Root/BMP/VYR3D.BMP"), Library.Files[0].Palette, Art, Error, true))
        << Error;
    ASSERT_EQ(Art.Images.size(), 15u);
    EXPECT_EQ(Art.Images[13].Width, 256);
    EXPECT_EQ(Art.Images[13].Height, 256);
    FQuorlCompositeBitmap Ground;
    ASSERT_TRUE(
        FQuorlCompositeBitmap::Read(Folder.File("Root/BMP/TILED1.BMP"), Library.Files[0].Palette, Ground, Error, true))
        << Error;
    ASSERT_EQ(Ground.Images.size(), 1u);
    for (const FColor& Pixel : Ground.Images[0].Pixels)
    {
        // A fatal check stops at the first bad pixel instead of reporting thousands.
        ASSERT_EQ(Pixel.A, 255) << "no texel of the atlas is the transparent index";
    }

    // With both options off, the city is still written but neither meshes nor bitmaps are; reading
    // those files gives empty text.
    const std::string CityOnly = WriteFixtureCity(Folder.File("Bare"), {false, false});
    EXPECT_FALSE(CityOnly.empty());
    EXPECT_TRUE(Folder.ReadFile("Bare/GEO/vyr3d1.qrl").empty());
    EXPECT_TRUE(Folder.ReadFile("Bare/BMP/TILED1.BMP").empty());
}
