/*
 * Checks how the cockpit map is drawn into a canvas of palette indices, and the rules behind it
 * for tile colours, icon frames and stepping through missions. A test fills a draw context with
 * tiles, icon strips, missions and service units, has a canvas redraw itself from it, then reads
 * single pixels, compares the set of lit ones or matches a golden picture. The first heading dot
 * lies over tiles and routes, and service icons lie over the dot. City x runs up the canvas and y
 * to the left, so expected positions are counted from the centre pixel at column 62, row 49.
 */
#include "UI/Cockpit/Map/VertigyroMapModel.h"

#include "Core/Strings/Printf.h"
#include "Missions/Director/VertigyroMissionEventType.h"

#include "Fixtures/Scopes/GoldenFile.h"
#include "Fixtures/UI/MapScenes.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

namespace
{
using namespace VertigyroMap;
using FPixelSet = std::set<std::pair<int32, int32>>; // (column, row)

uint8 At(const FVertigyroMapCanvas& Canvas, int32 Column, int32 Row)
{
    return Canvas.Pixels[Row * CanvasWidth + Column];
}

// The pixels that are not see-through.
FPixelSet LitPixels(const FVertigyroMapCanvas& Canvas)
{
    FPixelSet Lit;
    for (int32 Row = 0; Row < CanvasHeight; ++Row)
    {
        for (int32 Column = 0; Column < CanvasWidth; ++Column)
        {
            if (At(Canvas, Column, Row) != 0)
            {
                Lit.insert({Column, Row});
            }
        }
    }
    return Lit;
}

// Right and bottom are exclusive: Block(10, 9, 104, 80) holds columns 10 to 113 and rows 9 to 88,
// which is the whole tile area.
FPixelSet Block(int32 Left, int32 Top, int32 Width, int32 Height)
{
    FPixelSet Pixels;
    for (int32 Row = Top; Row < Top + Height; ++Row)
    {
        for (int32 Column = Left; Column < Left + Width; ++Column)
        {
            Pixels.insert({Column, Row});
        }
    }
    return Pixels;
}

// Starts from a new canvas every time, so the animation phase after the one redraw is 1 and no
// picture depends on an earlier one.
FVertigyroMapCanvas Draw(const FVertigyroMapDrawContext& Context, int32 Zoom)
{
    FVertigyroMapCanvas Canvas;
    FVertigyroMapDrawOptions Options;
    Options.Zoom = Zoom;
    Canvas.Redraw(Context, Options);
    return Canvas;
}

// Kept as a binary greymap: the header names the size and any image viewer shows the indices.
std::vector<uint8> ToGreymap(const FVertigyroMapCanvas& Canvas)
{
    const std::string Header = Printf("P5\n%d %d\n255\n", CanvasWidth, CanvasHeight);
    std::vector<uint8> Bytes(Header.begin(), Header.end());
    Bytes.insert(Bytes.end(), Canvas.Pixels.begin(), Canvas.Pixels.end());
    return Bytes;
}

void ExpectGolden(const FVertigyroMapCanvas& Canvas, const std::string& Name)
{
    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(ToGreymap(Canvas), "Tests/Fixtures/UI/MapCanvas/" + Name + ".pgm", Message))
        << Message;
}

FVertigyroMapMission ActiveMission(int32 TypeFlags, FVertigyroMapPoint Point1)
{
    FVertigyroMapMission Mission;
    Mission.TypeFlags = TypeFlags;
    Mission.bActive = true;
    Mission.Point1 = Point1;
    return Mission;
}

class VertigyroMapModelTest : public ::testing::Test
{
protected:
    const FVertigyroMapTileBuffer Tiles = MakeMapFixtureTiles();
    const FVertigyroMapIconStrip MissionIcons = MakeMapFixtureStrip(5, 8);
    const FVertigyroMapIconStrip ServiceIcons = MakeMapFixtureStrip(3, 3);

    FVertigyroMapDrawContext CityAt(int32 X, int32 Y) const
    {
        FVertigyroMapDrawContext Context;
        Context.Tiles = &Tiles;
        Context.CenterX = X;
        Context.CenterY = Y;
        return Context;
    }

    // Nothing but missions, with the mission strip.
    FVertigyroMapDrawContext MissionsOnly(std::vector<FVertigyroMapMission> Missions) const
    {
        FVertigyroMapDrawContext Context;
        Context.MissionIcons = &MissionIcons;
        Context.Missions = std::move(Missions);
        return Context;
    }
};
} // namespace

TEST_F(VertigyroMapModelTest, ZoomZeroShowsOneTilePerPixelAcrossTheTileArea)
{
    const FVertigyroMapCanvas Canvas = Draw(CityAt(64, 64), 0);
    EXPECT_EQ(Canvas.AnimPhase, 1);
    // Tile x runs up and y to the left: the top-left pixel is tile (64 + 40, 64 + 52).
    EXPECT_EQ(At(Canvas, 10, 9), GetTileColour(Tiles, 104, 116, 1));
    // With the centre at (64, 64), a pixel shows tile x = 64 + 49 - row and y = 64 + 62 - column.
    // Column 113, row 88 thus gives (64 - 39, 64 - 51), which is (25, 13).
    EXPECT_EQ(At(Canvas, 113, 88), GetTileColour(Tiles, 25, 13, 1));
    EXPECT_EQ(At(Canvas, 63, 49), GetTileColour(Tiles, 64, 63, 1));
    // The first heading dot always lies on the helicopter.
    EXPECT_EQ(At(Canvas, 62, 49), 112);
    EXPECT_EQ(LitPixels(Canvas), Block(10, 9, 104, 80));
    ExpectGolden(Canvas, "CityZoom0");
}

TEST_F(VertigyroMapModelTest, ZoomThreeShowsThirteenByTenTilesWithGridRowsAndTheHelicopter)
{
    const FVertigyroMapCanvas Canvas = Draw(CityAt(64, 64), 3);
    EXPECT_EQ(LitPixels(Canvas), Block(10, 9, 104, 80));
    // The helicopter's tile block at (10 + 8 * 6, 9 + 8 * 5), its first pixel a grid dot.
    EXPECT_EQ(At(Canvas, 58, 49), 232);
    EXPECT_EQ(At(Canvas, 59, 49), 112);
    EXPECT_EQ(At(Canvas, 65, 54), 112);
    // The last of a tile's eight pixel rows is a grid line: rows 16, 24 and so on to 88.
    for (int32 TileRow = 0; TileRow < 10; ++TileRow)
    {
        for (int32 Column = 10; Column < 114; ++Column)
        {
            ASSERT_EQ(At(Canvas, Column, 9 + 8 * TileRow + 7), 232) << Column << ", tile row " << TileRow;
        }
    }
    ExpectGolden(Canvas, "CityZoom3");
}

TEST_F(VertigyroMapModelTest, AtTheCityCornerTilesOffTheGridShowWater)
{
    const FVertigyroMapCanvas Canvas = Draw(CityAt(0, 0), 0);
    for (int32 Row = 9; Row < 89; ++Row)
    {
        for (int32 Column = 10; Column < 114; ++Column)
        {
            // The centre is tile (0, 0) at column 62, row 49. One row down is x = -1 and one
            // column to the right is y = -1, so everything from row 50 or column 63 on lies off
            // the grid.
            if (Row >= 50 || Column >= 63)
            {
                ASSERT_EQ(At(Canvas, Column, Row), 144) << Column << ", " << Row;
            }
        }
    }
    EXPECT_NE(At(Canvas, 40, 20), 144);
    ExpectGolden(Canvas, "CityCorner");
}

TEST_F(VertigyroMapModelTest, DrawsTheMissionSceneInItsOrder)
{
    const FVertigyroMapDrawContext Context = MakeMapMissionScene(Tiles, MissionIcons, ServiceIcons);
    ExpectGolden(Draw(Context, 1), "MissionsZoom1");
}

TEST_F(VertigyroMapModelTest, AMissionOnTheHelicoptersTileIsDrawnOneRowBelowTheCentre)
{
    const FVertigyroMapCanvas Canvas =
        Draw(MissionsOnly({ActiveMission(EVertigyroMissionEventType::BuildingFire, {64, 64})}), 0);
    // The 5 x 5 frame spans rows 48 to 52, so its middle is row 50, while the centre pixel is in
    // row 49.
    FPixelSet Expected = Block(60, 48, 5, 5);
    Expected.erase({60, 48}); // the frame's see-through corner
    EXPECT_EQ(LitPixels(Canvas), Expected);
    EXPECT_EQ(At(Canvas, 62, 50), 247);
}

TEST_F(VertigyroMapModelTest, AFarMissionsIconStopsAtTheCanvasEdgeOnItsLine)
{
    // Worked for (400, 60): it lies 336 tiles up and 4 to the right. After 50 rows up the line has
    // moved 4 * 50 / 336 of a column, so it is still in column 62, and the 5 x 5 icon starts at
    // 60. Its top is held at row 0.
    const struct
    {
        FVertigyroMapPoint Point;
        int32 Left;
        int32 Top;
    } Cases[] = {
        {{400, 60}, 60, 0},     // far up: the line leaves at row -1, column 62
        {{64, -2000}, 119, 47}, // far left in y, so to the right: clamped to the last 5 columns
        {{-70, 64}, 60, 93},    // below the grid
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Printf("(%d, %d)", Case.Point.X, Case.Point.Y));
        const FVertigyroMapCanvas Canvas =
            Draw(MissionsOnly({ActiveMission(EVertigyroMissionEventType::Riot, Case.Point)}), 0);
        FPixelSet Expected = Block(Case.Left, Case.Top, 5, 5);
        Expected.erase({Case.Left, Case.Top});
        Expected.insert({62, 49}); // the first heading dot
        EXPECT_EQ(LitPixels(Canvas), Expected);
    }
}

TEST_F(VertigyroMapModelTest, TheSelectedMissionsRoutesRunFromTheCentreFadingWithDistance)
{
    FVertigyroMapDrawContext Context = MissionsOnly({ActiveMission(EVertigyroMissionEventType::Rescue, {74, 64})});
    // Lies 34 tiles to the right of the centre; were the second route to run on from the first
    // point, its pixels would start at row 39.
    Context.Missions[0].Point2 = {64, 30};
    Context.SelectedMission = 0;
    Context.MissionIcons = nullptr; // routes need no strip
    const FVertigyroMapCanvas Canvas = Draw(Context, 0);

    // First point 10 tiles up: t = 20, colour 63 - trunc(80 / 97). Second 34 tiles to the right:
    // t = 68, colour 106 - trunc(136 / 97). The first heading dot covers the centre.
    FPixelSet Expected{{62, 49}};
    EXPECT_EQ(At(Canvas, 62, 49), 112);
    for (int32 Row = 39; Row <= 48; ++Row)
    {
        EXPECT_EQ(At(Canvas, 62, Row), 63) << Row;
        Expected.insert({62, Row});
    }
    // All 34 pixels are 105, even the one next to the centre: the fade comes from the length of
    // the whole route and not from each pixel's own distance.
    for (int32 Column = 63; Column <= 96; ++Column)
    {
        EXPECT_EQ(At(Canvas, Column, 49), 105) << Column;
        Expected.insert({Column, 49});
    }
    EXPECT_EQ(LitPixels(Canvas), Expected);
}

// Heading steps are 16.16 fixed point numbers: 4 << 16 moves four whole pixels a dot. Positive x
// goes right and positive y goes up, against the row numbers, hence the negative row step for 3 <<
// 16.
TEST_F(VertigyroMapModelTest, HeadingDotsTakeTheWholePartByShiftAndStayInTheView)
{
    const auto Dots = [](int32 Count, int32 ColumnStep, int32 RowStep)
    {
        FPixelSet Pixels;
        for (int32 Dot = 0; Dot < Count; ++Dot)
        {
            Pixels.insert({62 + Dot * ColumnStep, 49 + Dot * RowStep});
        }
        return Pixels;
    };
    FPixelSet HalfLeft;
    for (int32 Dot = 0; Dot < 20; ++Dot)
    {
        // -0.5 a dot: the shift rounds -1.5 to -2, where truncation would give -1.
        HalfLeft.insert({62 + ((-Dot * 32768) >> 16), 49});
    }
    // The last dot, 19, lies at -9.5 and must round down to -10, column 52; truncation would stop
    // at 53. This guards the expected set itself before any drawing is compared with it.
    ASSERT_TRUE(HalfLeft.count({52, 49}));
    const struct
    {
        int32 StepX;
        int32 StepY;
        FPixelSet Expected;
    } Cases[] = {
        {-(1 << 15), 0, HalfLeft},
        {4 << 16, 0, Dots(16, 4, 0)},  // offset 64 would pass column 123
        {0, 3 << 16, Dots(17, 0, -3)}, // offset -51 would pass row 0
        {0, -(5 << 16), Dots(10, 0, 5)},
    };
    // The dots end where the next would leave the canvas: at 5 rows a dot there are ten, the last
    // at row 94, since the next would be at row 99.
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Printf("%d, %d", Case.StepX, Case.StepY));
        FVertigyroMapDrawContext Context;
        Context.HeadingStepX = Case.StepX;
        Context.HeadingStepY = Case.StepY;
        const FVertigyroMapCanvas Canvas = Draw(Context, 0);
        EXPECT_EQ(LitPixels(Canvas), Case.Expected);
        EXPECT_EQ(At(Canvas, 62, 49), 112);
    }
}

TEST_F(VertigyroMapModelTest, OnlyTheFirstThirtyMissionsAreDrawnOrChosen)
{
    // 31 active riots: the first 30 twenty tiles to the right (icon centred on column 83), the
    // last twenty tiles to the left (column 41).
    std::vector<FVertigyroMapMission> Missions(30, ActiveMission(EVertigyroMissionEventType::Riot, {64, 44}));
    Missions.push_back(ActiveMission(EVertigyroMissionEventType::Riot, {64, 84}));
    const FVertigyroMapCanvas Canvas = Draw(MissionsOnly(Missions), 0);
    EXPECT_EQ(At(Canvas, 83, 49), 246);
    EXPECT_EQ(At(Canvas, 41, 49), 0);
    // After the swap the left mission is at index 0 and one from the right is at index 30, so the
    // mission that was skipped is now drawn: the limit goes by position in the list.
    std::swap(Missions.front(), Missions.back());
    EXPECT_EQ(At(Draw(MissionsOnly(Missions), 0), 41, 49), 246);

    // Entry 30 is active too, yet stepping on from 29 wraps to 0. A start at 30, past the limit
    // but inside the list, is brought back into the first thirty.
    EXPECT_EQ(NextActiveMission(Missions, 29), 0);
    EXPECT_EQ(NextActiveMission(Missions, 30), 0);
    EXPECT_EQ(PreviousActiveMission(Missions, 0), 29);
    EXPECT_EQ(PreviousActiveMission(Missions, 30), 29);
}

TEST(VertigyroMapMissions, NextAndPreviousSkipInactiveAndPendingMissionsAndWrap)
{
    std::vector<FVertigyroMapMission> Missions(6);
    for (FVertigyroMapMission& Mission : Missions)
    {
        Mission.bActive = true;
    }
    Missions[1].bActive = false;
    Missions[2].State = EVertigyroMissionEventState::Pending;
    Missions[4].bActive = false;
    const struct
    {
        int32 Index;
        int32 Next;
        int32 Previous;
    } Cases[] = {{0, 3, 5}, {3, 5, 0}, {5, 0, 3}, {2, 3, 0}, {-1, -1, -1}, {6, 6, 6}};
    // Only 0, 3 and 5 can be chosen. From 2, which is pending itself, both directions still find a
    // neighbour: 3 and 0. Indices outside the list, -1 and 6, come back unchanged.
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Index);
        EXPECT_EQ(NextActiveMission(Missions, Case.Index), Case.Next);
        EXPECT_EQ(PreviousActiveMission(Missions, Case.Index), Case.Previous);
    }

    // A single active mission keeps its index either way.
    std::vector<FVertigyroMapMission> One(3);
    One[1].bActive = true;
    EXPECT_EQ(NextActiveMission(One, 1), 1);
    EXPECT_EQ(PreviousActiveMission(One, 1), 1);
    EXPECT_EQ(NextActiveMission({}, 0), 0);
}

TEST(VertigyroMapMissions, IconFramesCompareTheWholeTypeValue)
{
    namespace EType = EVertigyroMissionEventType;
    // First and Second are frame numbers, with -1 for none. Matching goes by value and not by bit:
    // 9 and 12 both contain bit 8, yet only 12 has a second frame, and BuildingFire joined with
    // Rescue gets no frame at all.
    const struct
    {
        int32 TypeFlags;
        int32 First;
        int32 Second;
    } Cases[] = {
        {1, 7, -1},           {9, 7, -1},      {12, 7, 1},
        {256, 7, 1},          {1032, 7, -1},   {16, 4, -1},
        {144, 4, -1},         {272, 4, -1},    {524304, 4, -1},
        {32, 1, 4},           {64, 3, 3},      {512, 2, -1},
        {8192, 2, -1},        {16384, 2, -1},  {131072, 2, -1},
        {65536, 2, -1},       {262144, 2, -1}, {2048, 5, 5},
        {4096, 6, -1},        {0, -1, -1},     {EType::BuildingFire | EType::Rescue, -1, -1},
        {EType::Ufo, -1, -1},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.TypeFlags);
        const FVertigyroMapIconFrames Frames = GetMissionIconFrames(Case.TypeFlags);
        EXPECT_EQ(Frames.First, Case.First);
        EXPECT_EQ(Frames.Second, Case.Second);
    }
}

TEST(VertigyroMapTiles, TileColoursFollowTheFirstRuleThatApplies)
{
    FVertigyroMapTileBuffer Tiles;
    // The default tile is plain land: class 48 at level 3 gives 128 + 3 = 131. The Set calls below
    // each change one tile from that, so a case shows which rule decided.
    Tiles.BuildingCodes.assign(CityTileCount, 0);
    Tiles.TileClasses.assign(CityTileCount, 48);
    Tiles.HeightLevels.assign(CityTileCount, 3);
    Tiles.MarkerTiles.assign(CityTileCount, 0);
    Tiles.HangarSite = FIntPoint(10, 20);
    const auto Set = [&Tiles](int32 X, int32 Y, uint8 Code, uint8 Class, uint8 Level, uint8 Marker)
    {
        const int32 Index = X + 128 * Y;
        Tiles.BuildingCodes[Index] = Code;
        Tiles.TileClasses[Index] = Class;
        Tiles.HeightLevels[Index] = Level;
        Tiles.MarkerTiles[Index] = Marker;
    };
    Set(1, 1, 209, 48, 3, 1);   // a marker wins over all
    Set(2, 1, 209, 48, 3, 0);   // hospital
    Set(3, 1, 210, 48, 3, 0);   // police
    Set(4, 1, 211, 48, 3, 0);   // fire station
    Set(11, 21, 211, 48, 3, 0); // a service building wins over the hangar site
    Set(12, 22, 50, 5, 3, 0);   // the hangar site wins over code and class
    Set(5, 1, 6, 5, 3, 0);      // parks 6..13 and 213
    Set(6, 1, 13, 5, 3, 0);
    Set(7, 1, 213, 5, 3, 0);
    Set(8, 1, 14, 48, 3, 0); // just past the parks: land
    Set(9, 1, 29, 5, 3, 0);  // buildings 29..111, then 112 and up
    Set(10, 1, 111, 5, 3, 0);
    Set(11, 1, 112, 5, 3, 0);
    Set(12, 1, 28, 9, 3, 0); // class below 10: water
    Set(13, 1, 0, 10, 7, 0); // land
    Set(14, 1, 0, 32, 7, 0); // raised classes 32..47
    Set(15, 1, 0, 47, 15, 0);
    Set(16, 1, 0, 31, 15, 0);
    Set(17, 1, 0, 255, 200, 0); // (level + 128) mod 256
    const struct
    {
        // Wider than the grid needs, for the case with 1 << 40: cut to 32 bits it would become 0
        // and read as the land tile (0, 0), giving 131 and not water.
        int64 X;
        int64 Y;
        int32 Phase;
        uint8 Expected;
    } Cases[] = {
        {1, 1, 5, 21},    {1, 1, 15, 31},   {1, 1, 21, 21},
        {2, 1, 0, 234},   {3, 1, 0, 154},   {4, 1, 0, 26},
        {11, 21, 0, 26},  {12, 22, 0, 202}, {10, 20, 0, 202},
        {13, 23, 0, 202}, {14, 20, 0, 131}, {5, 1, 0, 92},
        {6, 1, 0, 92},    {7, 1, 0, 92},    {8, 1, 0, 131},
        {9, 1, 0, 212},   {10, 1, 0, 212},  {11, 1, 0, 59},
        {12, 1, 0, 144},  {13, 1, 0, 135},  {14, 1, 0, 87},
        {15, 1, 0, 95},   {16, 1, 0, 143},  {17, 1, 0, 72},
        {-1, 5, 0, 144},  {5, 128, 0, 144}, {int64{1} << 40, 0, 0, 144},
    };
    // A marker gives 16 + phase mod 16, so phase 21 gives 21 just like phase 5. Raised classes
    // give 80 + level, as in 80 + 7 = 87, and other land 128 + level in one byte: 128 + 200 = 328
    // wraps to 72. The hangar site covers 4 x 4 tiles from its corner, so (13, 23) is in and (14,
    // 20) is out.
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Printf("(%lld, %lld) phase %d", static_cast<long long>(Case.X), static_cast<long long>(Case.Y),
                            Case.Phase));
        EXPECT_EQ(GetTileColour(Tiles, Case.X, Case.Y, Case.Phase), Case.Expected);
    }

    // Off the grid only the hangar rule can hold: a city without a site reports (128, 128).
    Tiles.HangarSite = FIntPoint(128, 128);
    // The hangar rule is asked before the grid check, so (129, 130) gets 202 though the last tile
    // is 127; x = 132 is the first column beyond the four the site covers.
    EXPECT_EQ(GetTileColour(Tiles, 129, 130, 0), 202);
    EXPECT_EQ(GetTileColour(Tiles, 132, 130, 0), 144);
    // A negative site switches the rule off. Taken as a plain corner it would cover -1 to 2 and
    // turn tile (0, 0) into 202.
    Tiles.HangarSite = FIntPoint(-1, -1);
    EXPECT_EQ(GetTileColour(Tiles, 0, 0, 0), 131);

    // Arrays short of a whole grid read as 0: no marker, code 0, class 0 (water).
    FVertigyroMapTileBuffer Short = Tiles;
    // Tile (0, 0) does lie inside these arrays, but one entry too few makes the whole layer count
    // as 0: neither marker 1 nor code 209 shows, and land 131 is left.
    Short.MarkerTiles.assign(CityTileCount - 1, 1);
    Short.BuildingCodes.assign(CityTileCount - 1, 209);
    EXPECT_EQ(GetTileColour(Short, 0, 0, 0), 131);
    Short.TileClasses.clear();
    EXPECT_EQ(GetTileColour(Short, 0, 0, 0), 144);
    EXPECT_FALSE(Short.IsValid());
    EXPECT_TRUE(Tiles.IsValid());
}

TEST_F(VertigyroMapModelTest, ServiceUnitsDrawTheirRoutesAndIconsInTheView)
{
    FVertigyroMapDrawContext Context;
    Context.ServiceIcons = &ServiceIcons;
    // Police at the centre heading 4 tiles to the right (y - 4); a fire unit 3 tiles up with no
    // target; an unknown kind with a line but no frame; one outside the view; one with no tile.
    Context.ServiceUnits = {
        {100, EVertigyroStationKind::Police, 64, 64, 64, 60},
        {0, EVertigyroStationKind::Fire, 67, 64, -1, -1},
        {300, static_cast<EVertigyroStationKind>(3), 60, 64, 58, 64},
        {1, EVertigyroStationKind::Fire, 64 + 41, 64, -1, -1},
        {2, EVertigyroStationKind::Fire, -1, -1, -1, -1},
    };
    const FVertigyroMapCanvas Canvas = Draw(Context, 0);
    // The police line runs from column 62 to 65 and leaves out its target in column 66. The icon
    // hides columns 61 to 63, so only 64 and 65 show.
    FPixelSet Expected = Block(61, 48, 3, 3); // police icon, frame 1, over its line
    Expected.erase({61, 48});
    for (const int32 Column : {64, 65})
    {
        EXPECT_EQ(At(Canvas, Column, 49), 154);
        Expected.insert({Column, 49});
    }
    // The fire unit's row is 49 - 3 = 46, and the icon is centred right on it, without the extra
    // row that a mission icon gets.
    FPixelSet Fire = Block(61, 45, 3, 3);
    Fire.erase({61, 45});
    Expected.insert(Fire.begin(), Fire.end());
    for (const int32 Row : {53, 54})
    {
        EXPECT_EQ(At(Canvas, 62, Row), 112);
        Expected.insert({62, Row});
    }
    EXPECT_EQ(LitPixels(Canvas), Expected);
    // 241 at the centre, not 112, shows that the police icon is drawn after the heading dot.
    EXPECT_EQ(At(Canvas, 62, 49), 241);
    EXPECT_EQ(At(Canvas, 62, 46), 240);

    // Hidden icons leave the lines.
    FVertigyroMapDrawOptions Hidden;
    Hidden.bShowServiceMarkers = false;
    FVertigyroMapCanvas Lines;
    Lines.Redraw(Context, Hidden);
    EXPECT_EQ(LitPixels(Lines), (FPixelSet{{62, 49}, {63, 49}, {64, 49}, {65, 49}, {62, 53}, {62, 54}}));
}

TEST_F(VertigyroMapModelTest, MissionIconsNeedTheOptionAndAUsableStripButRoutesDoNot)
{
    FVertigyroMapDrawContext Context = MakeMapMissionScene(Tiles, MissionIcons, ServiceIcons);
    // Tiles, units and heading are taken out so that only missions can make two pictures differ; a
    // zero step puts every heading dot on the centre pixel.
    Context.Tiles = nullptr;
    Context.ServiceUnits.clear();
    Context.HeadingStepX = 0;
    Context.HeadingStepY = 0;
    FVertigyroMapDrawOptions Hidden;
    Hidden.bShowMissionMarkers = false;
    Hidden.Zoom = 1;
    FVertigyroMapCanvas Routes;
    Routes.Redraw(Context, Hidden);

    FVertigyroMapIconStrip Unusable = MissionIcons;
    // Makes the copy unusable while its pixels stay, which must have the same effect as hiding the
    // markers.
    Unusable.FrameCount = 0;
    Context.MissionIcons = &Unusable;
    EXPECT_EQ(Draw(Context, 1).Pixels, Routes.Pixels);
    Context.MissionIcons = &MissionIcons;
    const FVertigyroMapCanvas WithIcons = Draw(Context, 1);
    EXPECT_NE(WithIcons.Pixels, Routes.Pixels);
    EXPECT_FALSE(LitPixels(Routes).empty());
}

TEST_F(VertigyroMapModelTest, RedrawClearsTheLastPictureAndAdvancesThePhase)
{
    FVertigyroMapCanvas Canvas;
    // 15 is the last phase and steps on to 0. The step comes before the drawing: were it after,
    // the marked tile below would still show 31.
    Canvas.AnimPhase = 15;
    Canvas.Redraw(CityAt(64, 64), FVertigyroMapDrawOptions());
    EXPECT_EQ(Canvas.AnimPhase, 0);
    // The marked tile (64, 70) cycles 16 + phase.
    EXPECT_EQ(At(Canvas, 62 - 6, 49), 16);
    FVertigyroMapDrawOptions Far;
    Far.Zoom = 9; // used as 3
    Canvas.Redraw(FVertigyroMapDrawContext(), Far);
    EXPECT_EQ(Canvas.AnimPhase, 1);
    EXPECT_EQ(LitPixels(Canvas), (FPixelSet{{62, 49}}));
    EXPECT_EQ(Canvas.Pixels.size(), static_cast<std::size_t>(CanvasPixelCount));
}

TEST_F(VertigyroMapModelTest, TilesMissionsAndUnitsFarOffTheGridDoNotOverflow)
{
    constexpr int32 Highest = std::numeric_limits<int32>::max();
    constexpr int32 Lowest = std::numeric_limits<int32>::min();
    // From this centre a mission at the lowest x is 4294967295 tiles away, more than a signed
    // 32-bit number can hold, so distances need a wider type before the zoom scales them.
    FVertigyroMapDrawContext Context = CityAt(Highest, Highest);
    Context.MissionIcons = &MissionIcons;
    Context.ServiceIcons = &ServiceIcons;
    // In 16.16 this is -32768 pixels a dot: dot 2 already passes the 32-bit range, and so does
    // changing the sign of the lowest value.
    Context.HeadingStepX = Lowest;
    Context.HeadingStepY = Lowest;
    Context.Missions = {ActiveMission(EVertigyroMissionEventType::Riot, {Lowest, Lowest}),
                        ActiveMission(EVertigyroMissionEventType::Transport, {Lowest, Highest})};
    Context.Missions[1].Point2 = {0, Lowest};
    Context.SelectedMission = 1;
    Context.ServiceUnits = {{0, EVertigyroStationKind::Fire, Highest, Highest, 0, 0}};
    const FVertigyroMapCanvas Canvas = Draw(Context, 3);
    // Every tile is off the grid; the riot lies as far down as to the right: its icon sits where the
    // diagonal leaves the bottom edge, at column 110.
    EXPECT_EQ(At(Canvas, 20, 20), 144);
    EXPECT_EQ(At(Canvas, 110, 95), 246);
}
