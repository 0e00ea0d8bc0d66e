#include "City/Model/Tiles/CityPowerLineCodes.h"

#include "OriginalData/City/CityFile.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

TEST(CityPowerLineCodesTest, ASlopedLineTurnsToItsConnectionsAndFallsWithTheGround)
{
    FCityFileData City = MakeFlatCity();
    TileAt(City, 10, 10).BuildingCode = 16;
    TileAt(City, 9, 10).BuildingCode = 14;  // connects east
    TileAt(City, 11, 10).BuildingCode = 28; // connects west
    TileAt(City, 10, 11).BuildingCode = 14; // no north bit: no connection
    std::vector<int16> Grid(129 * 129, 64);
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 10, 10), 17);

    // Higher on the x side: 17; higher on the x + 1 side: 19.
    Grid[10 + 129 * 10] = Grid[10 + 129 * 11] = 96;
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 10, 10), 17);
    Grid[10 + 129 * 10] = Grid[10 + 129 * 11] = 32;
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 10, 10), 19);

    // Without connections the tie keeps 16 along y, and a level tile keeps its code.
    TileAt(City, 9, 10).BuildingCode = 0;
    TileAt(City, 11, 10).BuildingCode = 0;
    Grid.assign(129 * 129, 64);
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 10, 10), 16);
    TileAt(City, 10, 10).BuildingCode = 18;
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 10, 10), 18);
    TileAt(City, 10, 10).BuildingCode = 17;
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 10, 10), 17);
    // Codes outside 16..19 stay, at the map's edge too.
    TileAt(City, 127, 127).BuildingCode = 24;
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 127, 127), 24);
    TileAt(City, 127, 127).BuildingCode = 18;
    EXPECT_EQ(ComputePowerLineCode(City, Grid, 127, 127), 18);
}

TEST(CityPowerLineCodesTest, ConnectionMasks)
{
    const std::pair<uint8, uint8> Cases[] = {{14, 10}, {16, 5}, {20, 12}, {23, 9}, {28, 15}, {13, 0}, {29, 0}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(GetPowerLineConnectionMask(Case.first), Case.second) << int32(Case.first);
    }
}
