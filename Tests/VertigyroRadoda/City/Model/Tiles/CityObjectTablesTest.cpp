/*
 * Pins which object ids a city tile gets: a main object, an optional companion, and whether that
 * companion is a decoration. ChooseTileObjects is driven by a table of single tiles, then by a
 * pair of code-231 tiles whose result depends on the order of calls through a shared flag. The
 * remaining tests take the helpers alone: the road decoration pattern, the flatness test and the
 * bilinear height sample, both of which read the corner grid.
 */
#include "City/Model/Tiles/CityObjectTables.h"
#include "City/Model/CityQueries.h"
#include "City/Model/Terrain/CityCornerHeights.h"

#include "VertigyroRadoda/City/CityTestCities.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Rows fill these fields by position, so a field added in the middle would shift the values of the
// longer rows. What a row leaves out falls back to a flat tile at (10, 10) in zone 1 that expects
// no object.
struct FTileCase
{
    const char* Name;
    uint8 Code;
    int32 X = 10;
    int32 Y = 10;
    bool bFlat = true;
    uint8 Zone = 1;
    uint8 BitFlags = 0;
    int32 Misc = 0;
    int32 ExpectedMain = NoCityObject;
    int32 ExpectedCompanion = NoCityObject;
    bool bExpectedDecoration = false;
};
} // namespace

TEST(CityObjectTables, ChooseTheMainAndCompanionOfEachKindOfTile)
{
    // "FIXTURE CITY" gives (1, 1) the variant class 3; "MIXED" gives it class 1.
    const uint32 FixtureHash = GetCityHash("Fixture City");
    const FTileCase Cases[] = {
        {"nothing", 0},
        {"rubble tile", 3, 10, 10, false, 1, 0, 0, 335},
        {"tree", 8, 10, 10, false, 0, 0, 0, 271},
        {"flat road", 29, 10, 10, true, 0, 0, 0, 59},
        {"sloped road is its own id", 29, 10, 10, false, 0, 0, 0, 29},
        {"road slope piece", 32, 10, 10, true, 0, 0, 0, 32},
        {"rail swaps", 50, 10, 10, true, 0, 0, 0, 46},
        {"decoration on odd tiles", 29, 1, 1, true, 0, 0, 0, 59, 390, true},
        {"street light where x and y are 3 mod 4", 35, 7, 11, true, 0, 0, 0, 61, 385, true},
        {"no street light off the grid", 35, 5, 11, true, 0, 0, 0, 61},
        {"no decoration on a slope", 35, 7, 11, false, 0, 0, 0, 35},
        {"crossing lamp anywhere", 43, 4, 6, true, 0, 0, 0, 69, 389, true},
        {"ramp", 64, 3, 3, true, 0, 0, 0, 377},
        {"bridge piece by bit 1", 82, 10, 10, true, 0, 2, 0, 105},
        {"road over rail", 67, 10, 10, false, 0, 0, 0, 29, 383},
        {"code 89 falls through to the code lookup", 89, 3, 3},
        {"house on its lot", 113, 10, 10, true, 1, 0, 0, 176, 1},
        {"side-3 lot of zone 7", 180, 10, 10, true, 7, 0, 0, 171, 362},
        {"side-3 lot of zone 4", 180, 10, 10, true, 4, 0, 0, 171, 362},
        {"side-4 lot of zone 7", 201, 10, 10, true, 7, 0, 0, 220, 359},
        {"221 by the exclusive-or, misc only", 221, 10, 10, true, 1, 0, 1, 283},
        {"221 by the exclusive-or, both", 221, 10, 10, true, 1, 2, 1, 138},
        {"223 by the exclusive-or, flags only", 223, 10, 10, true, 1, 2, 0, 268},
        {"fixed companion", 213, 10, 10, true, 1, 0, 0, 324, 3},
        {"hangar", 246, 10, 10, true, 8, 0, 0, 150, 357},
    };
    for (const FTileCase& Case : Cases)
    {
        FCityTile Tile;
        Tile.BuildingCode = Case.Code;
        Tile.ZoneCode = Case.Zone;
        Tile.BitFlags = Case.BitFlags;
        // Starting at true keeps the special treatment of the first code-231 tile out of this
        // table.
        bool bFirst231Placed = true;
        const FCityObjectChoiceInputs Inputs{Case.Misc, FixtureHash, true};
        const FCityTileObjectChoice Choice =
            ChooseTileObjects(Tile, Case.X, Case.Y, Case.bFlat, Inputs, bFirst231Placed);
        EXPECT_EQ(Choice.Ids.MainObjectId, Case.ExpectedMain) << Case.Name;
        EXPECT_EQ(Choice.Ids.CompanionObjectId, Case.ExpectedCompanion) << Case.Name;
        EXPECT_EQ(Choice.bDecoration, Case.bExpectedDecoration) << Case.Name;
    }

    // The first code-231 tile of a rebuild is its lot plate alone, every later one 148 on it.
    FCityTile Tile;
    Tile.BuildingCode = 231;
    Tile.ZoneCode = 3;
    // The first call turns this flag to true, which is why the second call, on the same tile data,
    // gives a different answer. A rebuild has to carry one flag through all its tiles.
    bool bFirst231Placed = false;
    const FCityObjectChoiceInputs Inputs{0, FixtureHash, true};
    const FCityTileObjectChoice First = ChooseTileObjects(Tile, 0, 0, true, Inputs, bFirst231Placed);
    const FCityTileObjectChoice Second = ChooseTileObjects(Tile, 5, 0, true, Inputs, bFirst231Placed);
    EXPECT_EQ(First.Ids.MainObjectId, 360);
    EXPECT_EQ(First.Ids.CompanionObjectId, NoCityObject);
    EXPECT_EQ(Second.Ids.MainObjectId, 148);
    EXPECT_EQ(Second.Ids.CompanionObjectId, 360);

    // Another name picks other variants; decorations can be switched off.
    Tile.BuildingCode = 29;
    // The same road at (1, 1) got companion 390 under the fixture name in the table above; only
    // the name hash differs here.
    const FCityObjectChoiceInputs Mixed{0, GetCityHash("MIXED"), true};
    EXPECT_EQ(ChooseTileObjects(Tile, 1, 1, true, Mixed, bFirst231Placed).Ids.CompanionObjectId, 392);
    // Tile (1, 1) does carry a decoration with this hash, so the false in the last field is what
    // removes it.
    const FCityObjectChoiceInputs Off{0, FixtureHash, false};
    EXPECT_FALSE(ChooseTileObjects(Tile, 1, 1, true, Off, bFirst231Placed).bDecoration);
}

TEST(CityObjectTables, DecorationsFollowTheTilePatternOnFlatGroundOnly)
{
    const uint32 Hash = GetCityHash("FIXTURE CITY");
    int32 StreetLights = 0;
    for (int32 Y = 0; Y < 16; ++Y)
    {
        for (int32 X = 0; X < 16; ++X)
        {
            const int32 Id = GetRoadDecorationObjectId(35, X, Y, true, GetDecorationVariantHash(X, Y, Hash));
            // Four of the 16 columns and four of the 16 rows are 3 mod 4, which gives the 4 * 4 =
            // 16 lights counted below.
            const bool bExpected = X % 4 == 3 && Y % 4 == 3;
            EXPECT_EQ(Id, bExpected ? 385 : NoCityObject) << X << ", " << Y;
            // The count also runs over the tiles without a decoration, so NoCityObject must not
            // pass as a street light.
            StreetLights += IsStreetLightDecoration(Id) ? 1 : 0;
            EXPECT_EQ(GetRoadDecorationObjectId(35, X, Y, false, 0), NoCityObject);
        }
    }
    EXPECT_EQ(StreetLights, 16);
    EXPECT_TRUE(IsDecorationWithoutPointLights(389));
    EXPECT_FALSE(IsDecorationWithoutPointLights(385));
}

TEST(CityObjectTables, FlatTilesAndCornerSamplesReadTheGridClamped)
{
    std::vector<int16> Grid(CityCornerCount, 64);
    // One raised corner makes every tile that touches it uneven. Tile (x, y) owns corners x..x + 1
    // and y..y + 1, so (10, 10) and (11, 9) both include (11, 10).
    Grid[CityCornerIndex(11, 10)] = 96;
    EXPECT_TRUE(IsFlatCityTile(Grid, 5, 5));
    EXPECT_FALSE(IsFlatCityTile(Grid, 10, 10));
    EXPECT_FALSE(IsFlatCityTile(Grid, 11, 9));
    // The last tile reads corners 127..128, the end of the grid.
    EXPECT_TRUE(IsFlatCityTile(Grid, 127, 127));
    // All ten heights are equal, yet a grid of the wrong size is never reported as flat.
    EXPECT_FALSE(IsFlatCityTile(std::vector<int16>(10, 0), 0, 0));

    // 32 units are one level; halfway between 64 and 96 at a scale of 200 is 500 cm.
    EXPECT_FLOAT_EQ(SampleCornerHeightsBilinear(Grid, 10.5, 10.0, 200.0f), 500.0f);
    // The four corners around this point are 64, 96, 64 and 64, with a mean of 72; 72 / 32 * 200 =
    // 450.
    EXPECT_FLOAT_EQ(SampleCornerHeightsBilinear(Grid, 10.5, 10.5, 200.0f), 450.0f);
    Grid[CityCornerIndex(128, 128)] = 0;
    // Positions past the last corner are clamped to it, so only the 0 at (128, 128) counts and its
    // neighbours at 64 do not.
    EXPECT_FLOAT_EQ(SampleCornerHeightsBilinear(Grid, 128.5, 128.5, 200.0f), 0.0f);
    EXPECT_FLOAT_EQ(SampleCornerHeightsBilinear({}, 1.0, 1.0, 200.0f), 0.0f);
}
