/*
 * Checks the queries that turn positions and codes into city data: a world point into a tile,
 * corner heights into a height between them, and a building code into a yes or no for raised
 * roads. The city is centred on the origin, and world Y runs against tile Y. The height samplers
 * clamp positions beyond the edge, while the tile lookup refuses them.
 */
#include "City/Model/CityQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CityQueriesTest, TileTriangleSplitsFromTheFirstCornerToTheOpposite)
{
    // Heights h00 = 0, h10 = 100, h11 = 40, h01 = 300: far from planar, so the triangle shows.
    struct FCase
    {
        float Fx;
        float Fy;
        float Expected;
    };
    const FCase Cases[] = {
        {0.5f, 0.5f, 20.0f},    // on the diagonal: both triangles give h00 + (h11 - h00) / 2
        {0.75f, 0.25f, 60.0f},  // lower-right triangle: 0 + 100 * 0.75 - 60 * 0.25
        {0.25f, 0.75f, 160.0f}, // upper-left triangle: 0 - 260 * 0.25 + 300 * 0.75
        {-1.0f, 2.0f, 300.0f},  // clamped to corner (0, 1)
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(InterpolateTileTriangle(Case.Fx, Case.Fy, 0.0f, 100.0f, 40.0f, 300.0f), Case.Expected)
            << Case.Fx << ", " << Case.Fy;
    }
}

TEST(CityQueriesTest, LocatingATileRejectsPointsOutsideTheCityOrNotFinite)
{
    FCityTileCoordinates Tile;
    // The tile position is 64 + x / 400 and 64 - y / 400; both come to 0.0025 here, just inside
    // tile 0.
    ASSERT_TRUE(LocateCityTile(-64.0 * 400.0 + 1.0, 64.0 * 400.0 - 1.0, 400.0f, 1e-4, Tile));
    EXPECT_EQ(Tile.X, 0);
    EXPECT_EQ(Tile.Y, 0);
    ASSERT_TRUE(LocateCityTile(100.0, -100.0, 400.0f, 1e-4, Tile));
    EXPECT_EQ(Tile.X, 64);
    EXPECT_EQ(Tile.Y, 64);
    EXPECT_DOUBLE_EQ(Tile.U, 64.25);

    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    // x = 25600 and y = -25600 would both give tile 128, one past the last, so these two limits
    // are excluded.
    const double Points[][2] = {
        {-64.0 * 400.0 - 1.0, 0.0}, {64.0 * 400.0, 0.0}, {0.0, -64.0 * 400.0}, {NaN, 0.0}, {0.0, Inf}, {1e300, -1e300}};
    for (const auto& Point : Points)
    {
        EXPECT_FALSE(LocateCityTile(Point[0], Point[1], 400.0f, 1e-4, Tile)) << Point[0] << ", " << Point[1];
    }
    // A tile size smaller than the 1e-4 passed after it is refused.
    EXPECT_FALSE(LocateCityTile(0.0, 0.0, 1e-5f, 1e-4, Tile));
}

TEST(CityQueriesTest, BilinearCornerSampleClampsToTheLastCorner)
{
    std::vector<int16> Grid(129 * 129, 0);
    Grid[128 + 129 * 128] = 64; // two levels at the last corner
    Grid[127 + 129 * 128] = 32;
    EXPECT_FLOAT_EQ(SampleCornerHeightsBilinear(Grid, 128.5, 128.5, 200.0f), 400.0f);
    // Halfway between 32 and 64 units lies 48, which is 1.5 levels of 200.
    EXPECT_FLOAT_EQ(SampleCornerHeightsBilinear(Grid, 127.5, 128.0, 200.0f), 300.0f);
    // Ten values are not a 129 x 129 grid, so the result is 0.
    EXPECT_FLOAT_EQ(SampleCornerHeightsBilinear(std::vector<int16>(10, 5), 1.0, 1.0, 200.0f), 0.0f);
}

TEST(CityQueriesTest, RaisedRoadCodes)
{
    EXPECT_FALSE(IsRaisedRoadTileCode(72));
    EXPECT_TRUE(IsRaisedRoadTileCode(73));
    EXPECT_TRUE(IsRaisedRoadTileCode(89));
    EXPECT_FALSE(IsRaisedRoadTileCode(90));
}
