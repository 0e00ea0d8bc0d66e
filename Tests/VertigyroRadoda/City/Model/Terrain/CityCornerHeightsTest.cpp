/*
 * Checks how tile altitudes and building codes become the 129 x 129 grid of corner heights,
 * counted in units of 32 per level. Each corner starts as the average of the tiles around it; sea
 * floor, building, road and bridge tiles then rewrite corners of their own. These rewrites see
 * what earlier tiles left behind, so the tile order is part of the result. Most cases change one
 * or two tiles of a flat city and compare the four corners of the tile under test.
 */
#include "City/Model/Terrain/CityCornerHeights.h"
#include "City/Actor/UrbanexCityActor.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

namespace
{
// The flat test city stands at land altitude 2: level 3, 96 height units.
constexpr int32 FlatUnits = 96;

int32 CornerAt(const std::vector<int16>& Grid, int32 I, int32 J)
{
    return Grid[CityCornerIndex(I, J)];
}

struct FCorners
{
    int32 C00;
    int32 C10;
    int32 C01;
    int32 C11;
    bool operator==(const FCorners&) const = default;
};

// X and Y may run from 0 to 127: the far corners at X + 1 and Y + 1 then end at 128, the last of
// the 129 per side.
FCorners TileCorners(const std::vector<int16>& Grid, int32 X, int32 Y)
{
    return {CornerAt(Grid, X, Y), CornerAt(Grid, X + 1, Y), CornerAt(Grid, X, Y + 1), CornerAt(Grid, X + 1, Y + 1)};
}

// GoogleTest finds this overload through the argument's namespace and prints the four heights when
// a comparison fails, instead of raw bytes.
void PrintTo(const FCorners& Corners, std::ostream* Out)
{
    *Out << "(" << Corners.C00 << ", " << Corners.C10 << ", " << Corners.C01 << ", " << Corners.C11 << ")";
}
} // namespace

TEST(CitySurfaceLevel, UsesWaterOnlyOnWaterTilesAboveTheLand)
{
    struct FCase
    {
        uint8 Land;
        uint8 Water;
        uint8 Terrain;
        int32 Level;
    };
    // The level is the altitude plus one: land 2 gives 3, water 5 gives 6. Water counts only when
    // it is higher than the land and the tile is a water tile, so land 5 over water 2 stays at 6.
    // Terrain codes 13 and 14 add one more level, giving 4 for land 2, while code 12 does not.
    const FCase Cases[] = {
        {2, 0, 0, 3},  {2, 5, 16, 6}, {5, 2, 16, 6}, {2, 5, 15, 3}, // water above land but terrain 15: land
        {2, 0, 13, 4}, {2, 0, 14, 4}, {2, 0, 12, 3}, {2, 5, 17, 6},
    };
    for (const FCase& Case : Cases)
    {
        FCityTile Tile;
        Tile.LandAltitude = Case.Land;
        Tile.WaterAltitude = Case.Water;
        Tile.TerrainCode = Case.Terrain;
        Tile.bWater = Case.Terrain > 15;
        EXPECT_EQ(GetCityTileSurfaceLevel(Tile), Case.Level)
            << int(Case.Land) << "/" << int(Case.Water) << "/" << int(Case.Terrain);
        EXPECT_EQ(AUrbanexCityActor::GetTileSurfaceLevelUnits(Tile), Case.Level * 32);
        EXPECT_FLOAT_EQ(AUrbanexCityActor::GetTileSurfaceHeight(Tile, 200.0f), Case.Level * 200.0f);
    }
}

// The divisor is the number of tiles that touch the corner inside the map: one at a map corner,
// two along an edge, four elsewhere. Corner (2, 1) touches three flat tiles and the raised one,
// (288 + 128) / 4 = 104, while corner (128, 128) touches only tile (127, 127) and takes its 224
// unchanged.
TEST(CityCornerHeightGrid, AveragesTheTilesAroundEachCorner)
{
    FCityFileData City = MakeFlatCity();
    TileAt(City, 1, 0).LandAltitude = 3;     // 128 units
    TileAt(City, 127, 127).LandAltitude = 6; // 224 units
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    ASSERT_EQ(Grid.size(), static_cast<std::size_t>(CityCornerCount));
    EXPECT_EQ(CornerAt(Grid, 0, 0), FlatUnits);
    EXPECT_EQ(CornerAt(Grid, 1, 0), (96 + 128) / 2);
    EXPECT_EQ(CornerAt(Grid, 2, 1), (96 * 3 + 128) / 4);
    EXPECT_EQ(CornerAt(Grid, 128, 128), 224);
    EXPECT_EQ(CornerAt(Grid, 127, 128), (96 + 224) / 2);
    EXPECT_EQ(CornerAt(Grid, 64, 64), FlatUnits);
}

// A water tile with even X and even Y lowers its own first corner by 8 units, from 96 to 88, and
// leaves its other three corners alone. Some building codes on the tile, such as 1, 9 or 213,
// prevent this, while 5 and 14 do not.
TEST(CityCornerHeightGrid, LowersTheSeaFloorAtEvenTilesOnly)
{
    struct FCase
    {
        int32 X;
        int32 Y;
        uint8 BuildingCode;
        bool bLowered;
    };
    const FCase Cases[] = {
        {4, 6, 0, true},    {5, 6, 0, false},   {4, 7, 0, false},   {5, 7, 0, false},
        {4, 6, 5, true},    {4, 6, 14, true},   {4, 6, 1, false},   {4, 6, 9, false},
        {4, 6, 213, false}, {4, 6, 218, false}, {4, 6, 248, false}, {0, 0, 0, true},
    };
    for (const FCase& Case : Cases)
    {
        FCityFileData City = MakeFlatCity();
        FCityTile& Sea = TileAt(City, Case.X, Case.Y);
        // Water altitude 0 lies below the land at 2, so the surface level stays 3 and only the
        // lowering can move a corner.
        MakeWaterTile(Sea, 0);
        Sea.BuildingCode = Case.BuildingCode;
        const std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
        const int32 Expected = Case.bLowered ? FlatUnits - 8 : FlatUnits;
        EXPECT_EQ(TileCorners(Grid, Case.X, Case.Y), (FCorners{Expected, FlatUnits, FlatUnits, FlatUnits}))
            << Case.X << ", " << Case.Y << " code " << int(Case.BuildingCode);
    }
}

TEST(CityCornerHeightGrid, FlattensBuildingTilesToTheirLevel)
{
    struct FCase
    {
        uint8 BuildingCode;
        bool bFlat;
    };
    const FCase Cases[] = {{112, true}, {255, true}, {111, false}, {13, true},  {12, false}, {29, true},
                           {30, true},  {35, true},  {45, true},   {46, false}, {49, false}, {50, true},
                           {58, true},  {59, false}, {67, true},   {68, true},  {69, false}};
    for (const FCase& Case : Cases)
    {
        FCityFileData City = MakeFlatCity();
        FCityTile& Tile = TileAt(City, 10, 10);
        Tile.LandAltitude = 5; // 192 units
        Tile.BuildingCode = Case.BuildingCode;
        const std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
        // Each corner of tile (10, 10) touches three flat tiles and the raised one, so without
        // flattening it averages (288 + 192) / 4 = 120; a flattened tile sets all four to its own
        // 192.
        const int32 Expected = Case.bFlat ? 192 : (FlatUnits * 3 + 192) / 4;
        EXPECT_EQ(TileCorners(Grid, 10, 10), (FCorners{Expected, Expected, Expected, Expected}))
            << "code " << int(Case.BuildingCode);
    }
}

// Codes 31 to 34 raise one edge of the tile by a level, each code a different edge. A water tile
// or a raised road next to it cancels the slope, and the corners keep their average.
TEST(CityCornerHeightGrid, SlopesRoadsAwayFromWaterAndHighways)
{
    constexpr int32 Up = FlatUnits + 32;
    struct FCase
    {
        uint8 BuildingCode;
        FCorners Corners;
    };
    const FCase Cases[] = {{31, {Up, Up, FlatUnits, FlatUnits}},
                           {32, {Up, FlatUnits, Up, FlatUnits}},
                           {33, {FlatUnits, FlatUnits, Up, Up}},
                           {34, {FlatUnits, Up, FlatUnits, Up}}};
    const FCorners Averaged{FlatUnits, FlatUnits, FlatUnits, FlatUnits};
    for (const FCase& Case : Cases)
    {
        FCityFileData City = MakeFlatCity();
        TileAt(City, 20, 20).BuildingCode = Case.BuildingCode;
        EXPECT_EQ(TileCorners(BuildCityCornerHeightGrid(City), 20, 20), Case.Corners) << int(Case.BuildingCode);

        FCityFileData BesideWater = City;
        // The water tile touches only diagonally, which is enough to cancel the slope. Its odd
        // coordinates matter: on an even tile the sea floor rule would lower the shared corner
        // (21, 21) and blur the result.
        MakeWaterTile(TileAt(BesideWater, 21, 21), 0);
        EXPECT_EQ(TileCorners(BuildCityCornerHeightGrid(BesideWater), 20, 20), Averaged) << int(Case.BuildingCode);

        for (const uint8 Highway : {73, 89})
        {
            FCityFileData BesideHighway = City;
            TileAt(BesideHighway, 19, 20).BuildingCode = Highway;
            EXPECT_EQ(TileCorners(BuildCityCornerHeightGrid(BesideHighway), 20, 20), Averaged)
                << int(Case.BuildingCode) << " beside " << int(Highway);
        }
        FCityFileData BesideRoad = City;
        // Code 90 lies just past the raised road codes, whose ends 73 and 89 are tried above, so
        // the slope stays.
        TileAt(BesideRoad, 19, 20).BuildingCode = 90;
        EXPECT_EQ(TileCorners(BuildCityCornerHeightGrid(BesideRoad), 20, 20), Case.Corners) << int(Case.BuildingCode);
    }
}

// A bridge edge is set to the height of the opposite edge plus 32, here 96 + 32 = 128. Code 63
// raises the low X edge, 64 the low Y edge, 65 the high X edge and 66 the high Y edge.
TEST(CityCornerHeightGrid, RaisesBridgeEdgesFromTheCornersAsTheyStand)
{
    constexpr int32 Up = FlatUnits + 32;
    struct FCase
    {
        uint8 BuildingCode;
        FCorners Corners;
    };
    const FCase Cases[] = {{63, {Up, FlatUnits, Up, FlatUnits}},
                           {64, {Up, Up, FlatUnits, FlatUnits}},
                           {65, {FlatUnits, Up, FlatUnits, Up}},
                           {66, {FlatUnits, FlatUnits, Up, Up}}};
    for (const FCase& Case : Cases)
    {
        FCityFileData City = MakeFlatCity();
        TileAt(City, 40, 40).BuildingCode = Case.BuildingCode;
        EXPECT_EQ(TileCorners(BuildCityCornerHeightGrid(City), 40, 40), Case.Corners) << int(Case.BuildingCode);
    }
}

TEST(CityCornerHeightGrid, RowOrderDecidesWhatARaisedEdgeReads)
{
    // The edge of code 63 reads corner (31, 30) before the flat tile to its right rewrites it.
    FCityFileData City = MakeFlatCity();
    TileAt(City, 30, 30).BuildingCode = 63;
    FCityTile& Flat = TileAt(City, 31, 30);
    Flat.BuildingCode = 112;
    Flat.LandAltitude = 5; // 192 units
    const std::vector<int16> Grid = BuildCityCornerHeightGrid(City);
    // Tile (30, 30) comes first in its row and reads 120 at its right edge, so its left edge
    // becomes 152. Had the flat tile been handled first, the edge would have read 192 and become
    // 224.
    const int32 AveragedThen = (FlatUnits * 3 + 192) / 4;
    EXPECT_EQ(CornerAt(Grid, 30, 30), AveragedThen + 32);
    EXPECT_EQ(CornerAt(Grid, 30, 31), AveragedThen + 32);
    EXPECT_EQ(CornerAt(Grid, 31, 30), 192);

    // A code 66 below a code 66 reads the corner its upper neighbour raised.
    FCityFileData Column = MakeFlatCity();
    TileAt(Column, 50, 50).BuildingCode = 66;
    TileAt(Column, 50, 51).BuildingCode = 66;
    const std::vector<int16> ColumnGrid = BuildCityCornerHeightGrid(Column);
    // Rows run by rising Y: tile (50, 50) lifts row 51 to 128, then tile (50, 51) reads that 128
    // and lifts row 52 to 160.
    EXPECT_EQ(CornerAt(ColumnGrid, 50, 51), FlatUnits + 32);
    EXPECT_EQ(CornerAt(ColumnGrid, 50, 52), FlatUnits + 64);
}

TEST(CityCornerHeightGrid, IsEmptyForACityOfAnotherSize)
{
    FCityFileData City = MakeFlatCity();
    // One tile short of 128 x 128 is enough to get an empty grid, also through the actor's own
    // function.
    City.Tiles.pop_back();
    EXPECT_TRUE(BuildCityCornerHeightGrid(City).empty());
    EXPECT_TRUE(AUrbanexCityActor::BuildCornerHeightGrid(City).empty());
}
