/*
 * Checks how bridge ramps are laid: which way a ramp tile climbs, how high it stands, which
 * corners of the deck and ground grids it changes, and the quad that closes its high end. Whole
 * cities go through FRampCity, which turns a flat city with a few changed tiles into ramp records.
 * StampRampEdge and AppendRampEndQuad are also called directly with plain numbers. Tile and corner
 * positions are grid x and y; heights in records and on the deck are in world units, while the
 * ground grid has its own steps.
 */
#include "City/Mesh/CityBridgeRamps.h"
#include "City/Mesh/CityMeshBuffer.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float HeightScale = 200.0f;
// This code and the next both count as road when the approach to a ramp is chosen and its ground
// flattened.
constexpr uint8 Road = 29;
constexpr uint8 Bridge = 81;

// A library whose first file holds a ramp object for each given GEO id: a box 100 cm across and
// 50 cm high at scale 1 (stored y is up).
FQuorlMeshLibrary MakeRampLibrary(std::initializer_list<int32> GeoIds)
{
    FQuorlMeshLibrary Library;
    FQuorlMeshFile& File = Library.Files.emplace_back();
    File.Palette.assign(256, FColor(0, 0, 0, 255));
    for (const int32 GeoId : GeoIds)
    {
        FQuorlMeshObject& Object = File.Objects.emplace_back();
        Object.GeoId = GeoId;
        // 65536 stored units are 25 cm: x and z from -2 to 2 units, y from 0 to 2.
        for (const int32 X : {-131072, 131072})
        {
            for (const int32 Y : {0, 131072})
            {
                for (const int32 Z : {-131072, 131072})
                {
                    // The eight corners are enough without any faces, as the tests read only the
                    // bounds taken from them.
                    Object.Vertices.emplace_back(X, Y, Z);
                }
            }
        }
    }
    return Library;
}

// Change the tiles of City before calling Build, which makes the ground grid from them first.
// Build then lets the ramps write into Grid and Deck, so both hold the result afterwards. Deck
// starts with no deck height at any corner, so a corner with a height was stamped by a ramp.
struct FRampCity
{
    FCityFileData City = MakeFlatCity(2);
    std::vector<int16> Grid;
    std::vector<float> Deck = std::vector<float>(CityCornerCount, NoDeckCornerHeight);

    FCityRampRecords Build(const FQuorlMeshLibrary& Library)
    {
        Grid = BuildCityCornerHeightGrid(City);
        // The 2.0 is added to the height of each ramp. The 2621.44 is the number of stored units
        // in a centimetre: 131072 / 2621.44 = 50.
        const FCityRampSettings Settings{HeightScale, 2.0f, 2621.44f, 1.0f};
        return BuildBridgeRamps(City, Library, Settings, Grid, Deck);
    }
};
} // namespace

TEST(CityBridgeRamps, StampsTheEdgeAwayFromTheApproach)
{
    struct FCase
    {
        FIntPoint Direction;
        FIntPoint Corners[2];
        FIntPoint Approach;
    };
    // Tile (10, 20) has its corners from (10, 20) to (11, 21). The direction points at the
    // approach, so {1, 0} stamps the two corners at x = 10, on the far side.
    const FCase Cases[] = {
        {{1, 0}, {{10, 20}, {10, 21}}, {11, 20}},
        {{-1, 0}, {{11, 20}, {11, 21}}, {9, 20}},
        {{0, 1}, {{10, 20}, {11, 20}}, {10, 21}},
        {{0, -1}, {{10, 21}, {11, 21}}, {10, 19}},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<int16> Grid(CityCornerCount, 64);
        std::vector<float> Deck(CityCornerCount, NoDeckCornerHeight);
        StampRampEdge(Grid, Deck, CityCornersPerSide, {10, 20}, Case.Direction, 777.0f, true, 96);
        int32 Stamped = 0;
        for (float Height : Deck)
        {
            Stamped += Height == 777.0f ? 1 : 0;
        }
        // Together with the two corners checked below, the total shows that no other corner was
        // touched.
        EXPECT_EQ(Stamped, 2);
        for (const FIntPoint& Corner : Case.Corners)
        {
            EXPECT_EQ(Deck[CityCornerIndex(Corner.X, Corner.Y)], 777.0f) << Corner.X << ", " << Corner.Y;
        }
        int32 Flattened = 0;
        for (int16 Height : Grid)
        {
            Flattened += Height == 96 ? 1 : 0;
        }
        EXPECT_EQ(Flattened, 4);
        // This is the approach tile's corner with the highest x and y: approach (11, 20) gives
        // corner (12, 21). The count of four above covers the whole tile.
        EXPECT_EQ(Grid[CityCornerIndex(Case.Approach.X + 1, Case.Approach.Y + 1)], 96);
    }

    std::vector<int16> Grid(CityCornerCount, 64);
    std::vector<float> Deck(CityCornerCount, NoDeckCornerHeight);
    // The approach of tile (0, 5) lies at x = -1, so nothing is flattened even though the road
    // flag is set.
    StampRampEdge(Grid, Deck, CityCornersPerSide, {0, 5}, {-1, 0}, 500.0f, true, 96);
    EXPECT_EQ(Grid, std::vector<int16>(CityCornerCount, 64)) << "an approach outside the city is not flattened";
    StampRampEdge(Grid, Deck, CityCornersPerSide, {5, 5}, {1, 0}, 500.0f, false, 96);
    EXPECT_EQ(Grid, std::vector<int16>(CityCornerCount, 64)) << "nor one that is not a road";
}

TEST(CityBridgeRamps, TheRampClimbsAwayFromTheRoadOrTheLowerNeighbour)
{
    struct FCase
    {
        const char* Name;
        uint8 Code;
        uint8 CodeBefore; // at x - 1 or y - 1
        uint8 CodeAfter;  // at x + 1 or y + 1
        uint8 LevelBefore;
        uint8 LevelAfter;
        FIntPoint Step;
    };
    // Step leads from the ramp to its approach. A single road neighbour wins even when it is the
    // higher one, as in "road after" with levels 2 and 6. With two roads or none the lower
    // neighbour wins, and a tie goes to the one before.
    const FCase Cases[] = {
        {"road before", 64, Road, 0, 2, 6, {-1, 0}},
        {"road after", 66, 0, Road, 2, 6, {1, 0}},
        {"both roads, after higher", 64, Road, Bridge, 2, 6, {-1, 0}},
        {"both roads, before higher", 66, Road, Bridge, 6, 2, {1, 0}},
        {"no roads, equal", 64, 0, 0, 3, 3, {-1, 0}},
        {"along y, road after", 63, 0, Road, 2, 2, {0, 1}},
        {"along y, no roads, before higher", 65, 0, 0, 5, 2, {0, 1}},
    };
    for (const FCase& Case : Cases)
    {
        FRampCity Ramp;
        // Codes 63 and 65 have their neighbours along y, while 64 and 66 have them along x.
        const bool bAlongY = Case.Code == 63 || Case.Code == 65;
        const FIntPoint Before = bAlongY ? FIntPoint(40, 39) : FIntPoint(39, 40);
        const FIntPoint After = bAlongY ? FIntPoint(40, 41) : FIntPoint(41, 40);
        TileAt(Ramp.City, 40, 40).BuildingCode = Case.Code;
        TileAt(Ramp.City, Before.X, Before.Y).BuildingCode = Case.CodeBefore;
        TileAt(Ramp.City, Before.X, Before.Y).LandAltitude = Case.LevelBefore;
        TileAt(Ramp.City, After.X, After.Y).BuildingCode = Case.CodeAfter;
        TileAt(Ramp.City, After.X, After.Y).LandAltitude = Case.LevelAfter;
        const FCityRampRecords Records = Ramp.Build(MakeRampLibrary({376, 377, 378, 379}));
        ASSERT_EQ(Records.size(), 1u) << Case.Name;
        // Records are keyed by x + 128 y, so tile (40, 40) has the key 5160.
        const FCityRampRecord& Record = Records.at(40 + 128 * 40);
        const FIntPoint Approach(40 + Case.Step.X, 40 + Case.Step.Y);
        const uint8 ApproachLevel = Approach == Before ? Case.LevelBefore : Case.LevelAfter;
        // Between the grid step and the record's direction only x changes sign: step (-1, 0) gives
        // (1, 0, 0), but step (0, 1) gives (0, 1, 0).
        EXPECT_EQ(Record.Direction, FVector(-Case.Step.X, Case.Step.Y, 0)) << Case.Name;
        // The ramp stands one level above its approach: level 2 gives 3 x 200 + 2 = 602.
        EXPECT_FLOAT_EQ(Record.Height, (ApproachLevel + 1) * HeightScale + 2.0f) << Case.Name;
        // The box at scale 1: 50 cm either way across, 50 cm high.
        EXPECT_TRUE(Record.Bounds.bIsValid);
        EXPECT_EQ(Record.Bounds.Max, FVector(50, 50, 50)) << Case.Name;
        EXPECT_EQ(Record.Bounds.Min, FVector(-50, -50, 0)) << Case.Name;

        int32 Stamped = 0;
        for (float Height : Ramp.Deck)
        {
            if (Height != NoDeckCornerHeight)
            {
                // The deck meets the top of the ramp's box, so a ramp at 602 stamps 652.
                EXPECT_FLOAT_EQ(Height, Record.Height + 50.0f);
                ++Stamped;
            }
        }
        EXPECT_EQ(Stamped, 2) << Case.Name;
        const bool bRoadApproach = (Approach == Before ? Case.CodeBefore : Case.CodeAfter) == Road ||
                                   (Approach == Before ? Case.CodeBefore : Case.CodeAfter) == Bridge;
        const int16 ApproachCorner = Ramp.Grid[CityCornerIndex(Approach.X + 1, Approach.Y + 1)];
        if (bRoadApproach)
        {
            // The ground grid counts 32 to a level, so an approach at level 2 is flattened to 3 x
            // 32 = 96.
            EXPECT_EQ(ApproachCorner, (ApproachLevel + 1) * 32) << Case.Name;
        }
    }
}

TEST(CityBridgeRamps, RampsWithoutTheirObjectGetNoRecord)
{
    FRampCity Ramp;
    TileAt(Ramp.City, 10, 10).BuildingCode = 63;
    TileAt(Ramp.City, 20, 10).BuildingCode = 64;
    TileAt(Ramp.City, 30, 10).BuildingCode = 67;
    // Object 377 serves code 64, so only the tile at (20, 10) gets a record, under the key 20 +
    // 1280 = 1300. The other two tiles are left out and do not stop the build.
    const FCityRampRecords Records = Ramp.Build(MakeRampLibrary({377}));
    ASSERT_EQ(Records.size(), 1u);
    EXPECT_TRUE(Records.contains(20 + 128 * 10));
}

TEST(CityBridgeRamps, EndQuadClosesTheRampAtItsDeckEnd)
{
    FCityRampRecord Record;
    Record.Height = 300.0f;
    // All six sides differ, so a swapped axis or a mixed-up minimum and maximum shows in the
    // corners.
    Record.Bounds = FBox(FVector(-50, -40, 0), FVector(60, 70, 80));
    struct FCase
    {
        FVector Direction;
        FVector First;
        FVector Third;
    };
    // First is a bottom corner of the quad and Third the top corner diagonally across. The
    // direction picks the side of the box: +x lies at x = 60, -x at x = -50.
    const FCase Cases[] = {
        {{1, 0, 0}, {60, -40, 0}, {60, 70, 80}},
        {{-1, 0, 0}, {-50, -40, 0}, {-50, 70, 80}},
        {{0, 1, 0}, {-50, 70, 0}, {60, 70, 80}},
        {{0, -1, 0}, {-50, -40, 0}, {60, -40, 80}},
    };
    for (const FCase& Case : Cases)
    {
        Record.Direction = Case.Direction;
        FCityMeshBuffer Buffer;
        // The Z of the place passed in must not count; the quad's height comes from the record,
        // hence 300 in the offset below.
        AppendRampEndQuad(Record, FVector(1000, 2000, 99999), Buffer);
        ASSERT_EQ(Buffer.Positions.size(), 4u);
        const FVector Offset(1000, 2000, 300);
        EXPECT_EQ(Buffer.Positions[0], Case.First + Offset) << Case.Direction.ToString();
        EXPECT_EQ(Buffer.Positions[2], Case.Third + Offset) << Case.Direction.ToString();
        EXPECT_EQ(Buffer.Normals[1], -Case.Direction);
        EXPECT_EQ(Buffer.Colors[3], FLinearColor(0, 0, 0, 1));
        EXPECT_EQ(Buffer.UV0[2], FVector2D(0, 0));
        // The tangent runs along the quad's level edge: along y when the ramp climbs in x, and
        // along x when it climbs in y.
        EXPECT_EQ(Buffer.Tangents[0].TangentX, std::fabs(Case.Direction.X) > 0.5 ? FVector(0, 1, 0) : FVector(1, 0, 0));
        // The last two triangles are the first two with their corners reversed, so the quad can be
        // seen from both sides.
        EXPECT_EQ(Buffer.Triangles, (std::vector<int32>{0, 1, 2, 0, 2, 3, 2, 1, 0, 3, 2, 0}));
        EXPECT_EQ(Buffer.TriangleCount, 4);
    }
}
