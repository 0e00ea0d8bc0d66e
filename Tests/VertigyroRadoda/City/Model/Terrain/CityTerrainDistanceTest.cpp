/*
 * Pins how far a terrain corner lies from land, from water and from built tiles, as factors that
 * run from 0 at a touching tile up to 1 at the radius and beyond. City tiles, their class map and
 * the extension ring outside the city are bundled into one FCityTerrainView, which the queries
 * under test read. Expected values are a tile distance divided by the radius, so each can be
 * worked out by hand.
 */
#include "City/Model/Terrain/CityTerrainDistance.h"
#include "City/Model/Terrain/CityMapExtensionRing.h"
#include "City/Model/Tiles/TileClassMap.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

namespace
{
// Open water everywhere but one land tile at (60, 60).
struct FSeaCity
{
    FCityFileData City = MakeFlatCity();
    std::vector<uint8> ClassMap = std::vector<uint8>(CityTileCount, TileClassOpenWater);
    FCityMapExtensionRing Ring;

    // The class map runs row by row, so tile (x, y) sits at x + 128 * y.
    FSeaCity() { ClassMap[60 + 128 * 60] = TileClassLand; }
    // The view holds the address of Ring, so it must not outlive this object.
    FCityTerrainView View() const { return {City.Tiles, ClassMap, &Ring}; }
};
} // namespace

TEST(CityTerrainDistance, FactorsGrowWithTheTileDistanceFromTheCorner)
{
    const FSeaCity Sea;
    struct FCase
    {
        int32 CornerX;
        int32 CornerY;
        float Land;
    };
    // Tile (60, 60) touches corners 60..61; each further corner is one tile further off.
    const FCase Cases[] = {{60, 60, 0.0f},        {61, 61, 0.0f}, {62, 60, 1.0f / 3.0f},
                           {63, 60, 2.0f / 3.0f}, {64, 60, 1.0f}, {60, 58, 2.0f / 3.0f},
                           {59, 59, 1.0f / 3.0f}, {57, 62, 1.0f}, {90, 90, 1.0f}};
    // The larger of the two axis distances counts: (59, 59) is one off on both axes and gives 1/3,
    // while (57, 62) is three off in x and one in y and gives 3/3.
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(GetLandDistanceFactor(Sea.View(), Case.CornerX, Case.CornerY, 3), Case.Land)
            << Case.CornerX << ", " << Case.CornerY;
        // Every corner of this sea touches water.
        EXPECT_FLOAT_EQ(GetWaterDistanceFactor(Sea.View(), Case.CornerX, Case.CornerY, 3), 0.0f);
    }
    EXPECT_FLOAT_EQ(GetLandDistanceFactor(Sea.View(), 63, 60, 8), 2.0f / 8.0f);
    EXPECT_FLOAT_EQ(GetLandDistanceFactor(Sea.View(), 63, 60, 0), 1.0f) << "a radius below 1 counts as 1";
}

TEST(CityTerrainDistance, BeyondTheCityOnlyTheRingHasWater)
{
    FSeaCity Sea;
    EXPECT_TRUE(IsWaterTileForTerrain(Sea.View(), 10, 10));
    EXPECT_FALSE(IsWaterTileForTerrain(Sea.View(), 60, 60));
    EXPECT_FALSE(IsWaterTileForTerrain(Sea.View(), -1, 10));
    EXPECT_FLOAT_EQ(GetLandDistanceFactor(Sea.View(), 0, 64, 3), 0.0f) << "without a ring the outside is land";

    for (FCityTile& Tile : Sea.City.Tiles)
    {
        MakeWaterTile(Tile, 2);
    }
    // Corners number 129 per side, one more than tiles. The class map must be rebuilt before the
    // ring, which takes it as input.
    Sea.ClassMap = BuildTileClassMap(Sea.City.Tiles, std::vector<int16>(129 * 129, 96));
    Sea.Ring = BuildMapExtensionRing(Sea.City.Tiles, std::vector<int16>(129 * 129, 96), Sea.ClassMap, 8, 200.0f);
    EXPECT_TRUE(IsWaterTileForTerrain(Sea.View(), -1, 10));
    EXPECT_TRUE(IsWaterTileForTerrain(Sea.View(), -4, -4)) << "near a city of water the ring is water";
    EXPECT_FALSE(IsWaterTileForTerrain(Sea.View(), -9, 10)) << "beyond the ring square";
    EXPECT_FLOAT_EQ(GetLandDistanceFactor(Sea.View(), 0, 64, 3), 1.0f);
}

TEST(CityTerrainDistance, NoiseFadesNearWaterAndNearBuiltTiles)
{
    FCityFileData City = MakeFlatCity();
    std::vector<uint8> ClassMap(CityTileCount, TileClassLand);
    ClassMap[20 + 128 * 20] = TileClassCoastalWater;
    TileAt(City, 80, 80).BuildingCode = 14;
    TileAt(City, 100, 100).BuildingCode = 13; // below 14: not built
    const FCityMapExtensionRing NoRing;
    const FCityTerrainView View{City.Tiles, ClassMap, &NoRing};
    struct FCase
    {
        int32 CornerX;
        int32 CornerY;
        float Fade;
    };
    // Radius 3 applies to water and 2 to built tiles: corner 22 is one tile past corner 21 of the
    // water, giving 1/3, and corner 82 is one past the building, giving 1/2.
    const FCase Cases[] = {{20, 20, 0.0f}, {22, 20, 1.0f / 3.0f}, {24, 20, 1.0f},  {80, 80, 0.0f},
                           {82, 80, 0.5f}, {83, 80, 1.0f},        {100, 100, 1.0f}};
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(GetTerrainNoiseFade(View, Case.CornerX, Case.CornerY, 3, 2), Case.Fade)
            << Case.CornerX << ", " << Case.CornerY;
    }
}
