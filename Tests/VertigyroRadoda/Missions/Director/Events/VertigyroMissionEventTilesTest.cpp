/*
 * Checks how the mission director picks tiles on its 128 by 128 grid: which building codes
 * qualify, which tiles lie near a flame, and where the searches for fire, open, hospital and event
 * tiles end. A test puts buildings or a view tile on the host fixture, sets the director's tier,
 * flames or failure count directly, and then calls a picker. For random choices the tests also
 * count generator draws, because a draw too many or too few would shift every later choice.
 * Several tests repeat a call without a host to pin the fallback.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Fixtures/Missions/MissionDirectorOnHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr uint8 Shop = 150;  // an event and person tile without a roof
constexpr uint8 Works = 178; // with a roof
constexpr uint8 Hospital = 209;

// The host draws nothing from the director here: the draws counted are the director's alone.
struct FTilesOnHost : TMissionDirectorOnHost<>
{
    explicit FTilesOnHost(uint32 Seed = 1, int32 Tier = 1) : TMissionDirectorOnHost(Seed, false)
    {
        Director.Tier = Tier;
    }

    // Needs at least one inactive slot, since the search result is dereferenced directly. Sets the
    // flag and the tile only; ActiveFlameCount keeps its old value, so use it for checks that look
    // at the flames themselves.
    void AddFlame(int32 X, int32 Y)
    {
        FVertigyroMissionFlame& Flame =
            *std::find_if(Director.Flames.begin(), Director.Flames.end(),
                          [](const FVertigyroMissionFlame& Candidate) { return !Candidate.bActive; });
        Flame.bActive = true;
        Flame.TileX = X;
        Flame.TileY = Y;
    }

    // Copies the director before the call, then steps the copy's generator until its state matches
    // the real one; the number of steps is the number of draws. Returns 0 when the call drew
    // nothing and -1 when 63 steps give no match, so a failed count cannot pass for a real one.
    int32 DrawsTaken(const std::function<void()>& Call)
    {
        FVertigyroMissionDirector Probe = Director;
        Call();
        for (int32 Draws = 0; Draws < 64; ++Draws)
        {
            if (Probe.Seed == Director.Seed)
            {
                return Draws;
            }
            Probe.DrawRandom();
        }
        return -1;
    }
};

// The first seed from 1 on whose first draw passes the test.
uint32 SeedWhoseFirstDraw(const std::function<bool(int32)>& Test)
{
    // There is no upper bound: a test that no first draw can pass would loop forever. Each seed
    // gets a fresh director, so draws for one candidate do not affect the next.
    for (uint32 Seed = 1;; ++Seed)
    {
        FVertigyroMissionDirector Probe;
        Probe.Init(nullptr, Seed);
        if (Test(Probe.DrawRandom()))
        {
            return Seed;
        }
    }
}

// The original's search: a square spiral of legs 1, 1, 2, 2, ..., 8, 8, 8 going -y, +x, +y, -x.
std::set<std::pair<int32, int32>> SpiralCells()
{
    constexpr int32 Directions[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    std::vector<int32> Legs;
    // Each length is used for two legs, which widens the square by one cell on alternate sides.
    // The centre is never added, because a cell is stored only after a step.
    for (int32 Length = 1; Length <= 8; ++Length)
    {
        Legs.insert(Legs.end(), {Length, Length});
    }
    // The seventeenth leg closes the left column. The pairs alone give 2 * (1 + ... + 8) = 72
    // cells; with these 8 the result is the full 9 by 9 square without its centre, 80 cells.
    Legs.push_back(8);
    std::set<std::pair<int32, int32>> Cells;
    int32 X = 0;
    int32 Y = 0;
    for (std::size_t Leg = 0; Leg < Legs.size(); ++Leg)
    {
        for (int32 Step = 0; Step < Legs[Leg]; ++Step)
        {
            X += Directions[Leg % 4][0];
            Y += Directions[Leg % 4][1];
            Cells.emplace(X, Y);
        }
    }
    return Cells;
}
} // namespace

TEST(MissionEventTiles, ClassesOfBuildingCodes)
{
    struct FCase
    {
        int32 Code;
        bool bEvent;
        bool bPerson;
        bool bRooftop;
        bool bHospital;
    };
    // Many codes sit at the edge of a class, such as 4 and 5, 107 and 108, or 219 and 220. The
    // classes are independent: the hospital has a rooftop but is no event tile, and 255 is an
    // event tile but no person tile. Codes outside 0 to 255 belong to no class.
    const FCase Cases[] = {
        {4, false, false, false, false},      {5, true, false, false, false},   {29, false, false, false, false},
        {107, false, false, false, false},    {108, true, false, false, false}, {112, true, true, false, false},
        {129, true, true, true, false},       {Works, true, true, true, false}, {208, true, true, false, false},
        {Hospital, false, false, true, true}, {210, false, false, true, false}, {211, false, false, true, false},
        {219, true, true, false, false},      {220, true, false, false, false}, {222, false, false, false, false},
        {246, false, false, false, false},    {255, true, false, true, false},  {-1, false, false, false, false},
        {256, false, false, false, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << Case.Code);
        EXPECT_EQ(FVertigyroMissionDirector::IsEventTileCode(Case.Code), Case.bEvent);
        EXPECT_EQ(FVertigyroMissionDirector::IsPersonTileCode(Case.Code), Case.bPerson);
        EXPECT_EQ(FVertigyroMissionDirector::HasRooftopProperty(Case.Code), Case.bRooftop);
        EXPECT_EQ(FVertigyroMissionDirector::IsHospitalCode(Case.Code), Case.bHospital);
    }
    // The table above samples only some codes; the total over the whole byte range catches a
    // rooftop code added or dropped between them.
    int32 Rooftops = 0;
    for (int32 Code = 0; Code < 256; ++Code)
    {
        Rooftops += FVertigyroMissionDirector::HasRooftopProperty(Code) ? 1 : 0;
    }
    EXPECT_EQ(Rooftops, 39);
}

TEST(MissionEventTiles, NearFlameIsTheSpiralAroundTheTile)
{
    const std::set<std::pair<int32, int32>> Spiral = SpiralCells();
    ASSERT_EQ(Spiral.size(), 80u);
    // The 11 by 11 window reaches one cell past the spiral on each side, so 80 offsets must be
    // near and 41 must not. Offset 0, 0 is among the latter: a flame on the tile itself does not
    // count.
    for (int32 DY = -5; DY <= 5; ++DY)
    {
        for (int32 DX = -5; DX <= 5; ++DX)
        {
            FTilesOnHost Tiles;
            Tiles.AddFlame(60 + DX, 70 + DY);
            EXPECT_EQ(Tiles.Director.IsNearFlame(60, 70), Spiral.count({DX, DY}) == 1) << DX << ", " << DY;
        }
    }

    // Flames that are out do not count; a flame far outside the grid neither.
    FTilesOnHost Tiles;
    Tiles.AddFlame(61, 70);
    Tiles.Director.Flames[0].bActive = false;
    // Differences to these coordinates do not fit in 32 bits, for example 60 minus the lowest
    // int32. They must not wrap round into a small distance that looks near.
    Tiles.AddFlame(std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
    EXPECT_FALSE(Tiles.Director.IsNearFlame(60, 70));
    EXPECT_FALSE(Tiles.Director.IsNearFlame(std::numeric_limits<int32>::max(), 0));
}

TEST(MissionEventTiles, FreeForEventNeedsAnEventTileAwayFromFlames)
{
    FTilesOnHost Tiles;
    Tiles.Host.SetBuilding(10, 10, Shop);
    Tiles.Host.SetBuilding(11, 10, 60);
    Tiles.Host.SetBuilding(30, 30, Shop);
    // Offset 3, -4 from the shop at 30, 30 is inside the spiral, so that tile is refused although
    // its code qualifies. The shop at 10, 10 is far from the flame.
    Tiles.AddFlame(33, 26);
    EXPECT_TRUE(Tiles.Director.IsTileFreeForEvent(10, 10));
    EXPECT_FALSE(Tiles.Director.IsTileFreeForEvent(11, 10));
    EXPECT_FALSE(Tiles.Director.IsTileFreeForEvent(30, 30));

    FVertigyroMissionDirector Unbound;
    Unbound.Init(nullptr, 1);
    EXPECT_FALSE(Unbound.IsTileFreeForEvent(10, 10));
}

TEST(MissionEventTiles, FireTileSizesByTierWithOneDrawAboveTierOne)
{
    struct FCase
    {
        int32 Tier;
        bool bDrawHits; // the draw is a multiple of 3 (tier 2), 4 (tier 3) or 7 (tier 4)
        int32 Size;
        uint8 Code;
        bool bAccepted;
    };
    // Tier 1 accepts one-tile buildings and draws nothing. Above it, a draw that hits asks for one
    // tile, whatever the roof. On a miss the accepted buildings have 2 or 3 tiles and no roof at
    // tier 2, 2 or 4 tiles with a roof at tier 3, and 3 tiles with a roof at tier 4.
    const FCase Cases[] = {
        {1, false, 1, Works, true},  {1, false, 2, Shop, false},  {2, false, 2, Shop, true},
        {2, false, 3, Shop, true},   {2, false, 3, Works, false}, {2, false, 1, Shop, false},
        {2, true, 1, Works, true},   {2, true, 2, Shop, false},   {3, true, 1, Shop, true},
        {3, false, 2, Works, true},  {3, false, 4, Works, true},  {3, false, 1, Works, false},
        {3, false, 3, Shop, false},  {4, true, 1, Shop, true},    {4, false, 3, Works, true},
        {4, false, 2, Works, false}, {4, false, 4, Shop, false},
    };
    // Indexed by tier; the entries for 0 and 1 are placeholders, as tier 1 takes the fixed seed
    // below and never divides.
    const int32 Moduli[] = {0, 1, 3, 4, 7};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "tier " << Case.Tier << ", size " << Case.Size << ", code "
                                        << int32(Case.Code) << (Case.bDrawHits ? ", draw hits" : ""));
        const int32 Modulus = Moduli[Case.Tier];
        const uint32 Seed = Case.Tier == 1 ? 1
                                           : SeedWhoseFirstDraw([&Case, Modulus](int32 Draw)
                                                                { return (Draw % Modulus == 0) == Case.bDrawHits; });
        FTilesOnHost Tiles(Seed, Case.Tier);
        Tiles.Host.SetBuilding(20, 20, Case.Code, Case.Size);
        bool bAccepted = false;
        const int32 Draws =
            Tiles.DrawsTaken([&Tiles, &bAccepted]() { bAccepted = Tiles.Director.AcceptsFireTile(20, 20); });
        EXPECT_EQ(bAccepted, Case.bAccepted);
        // The draw is spent on refused tiles too, so the generator moves on by the same amount
        // whatever building stands there.
        EXPECT_EQ(Draws, Case.Tier == 1 ? 0 : 1);
    }
}

TEST(MissionEventTiles, TilesNearThePlayerStayOnTheGrid)
{
    // Around the view tile: two coordinates of three draws each.
    FTilesOnHost Near(1, 2);
    Near.Host.ViewTile = {true, 64, 64};
    Near.Director.PlacementFailures = 3;
    // Copied before the call, so the expected coordinates come from the same draws that the picker
    // is about to use.
    FVertigyroMissionDirector Probe = Near.Director;
    int32 X = -1;
    int32 Y = -1;
    EXPECT_EQ(Near.DrawsTaken([&]() { Near.Director.PickTileNearPlayer(X, Y); }), 6);
    // Three failures and tier 2 give (3 + 18) * 2 + 8 = 50, so an offset is at most 49. From 64
    // that stays within 15 to 113, which is why no redraw happens and exactly 6 draws are
    // expected.
    const int32 Reach = (3 + 18) * 2 + 8;
    int32 Expected[2];
    for (int32& Coordinate : Expected)
    {
        // The larger of two draws is the distance, which favours tiles further out, and an odd
        // third draw makes it negative. Draws leaving 12 and 31 with an odd third give 64 - 31 =
        // 33.
        const int32 First = Probe.DrawRandom() % Reach;
        const int32 Second = Probe.DrawRandom() % Reach;
        Coordinate = 64 + ((Probe.DrawRandom() & 1) != 0 ? -std::max(First, Second) : std::max(First, Second));
    }
    EXPECT_EQ(X, Expected[0]);
    EXPECT_EQ(Y, Expected[1]);

    // From the corner most offsets leave the grid: both coordinates are drawn anew.
    int32 Redrawn = 0;
    for (uint32 Seed = 1; Seed <= 200; ++Seed)
    {
        // At tier 4 the same formula gives -80 for -40 failures, 80 for 0, 160 for 20 and 4080 for
        // 1000. The result must stay on the grid even for a negative reach or one far wider than
        // the city.
        for (const int32 Failures : {-40, 0, 20, 1000})
        {
            FTilesOnHost Corner(Seed, 4);
            Corner.Host.ViewTile = {true, 0, 127};
            Corner.Director.PlacementFailures = Failures;
            const int32 Draws = Corner.DrawsTaken([&]() { Corner.Director.PickTileNearPlayer(X, Y); });
            // Six draws mean that the first offsets were kept; one more draw for each coordinate
            // makes 8. No other count may occur, so a redraw is never repeated.
            ASSERT_TRUE(Draws == 6 || Draws == 8);
            EXPECT_TRUE(X >= 0 && X <= 127 && Y >= 0 && Y <= 127) << X << ", " << Y;
            Redrawn += Draws == 8 ? 1 : 0;
        }
    }
    // More than half of the 800 runs must redraw, which shows that the fallback was really
    // exercised.
    EXPECT_GT(Redrawn, 400);

    // A failed view and no host both mean the centre of the city.
    FTilesOnHost Blind(7, 1);
    Blind.Host.ViewTile = {false, 0, 0};
    FVertigyroMissionDirector Unbound;
    Unbound.Init(nullptr, 7);
    int32 UnboundX = -1;
    int32 UnboundY = -1;
    Blind.Director.PickTileNearPlayer(X, Y);
    Unbound.PickTileNearPlayer(UnboundX, UnboundY);
    EXPECT_EQ(std::make_pair(X, Y), std::make_pair(UnboundX, UnboundY));
    // Tier 1 without failures gives a reach of 18 * 1 + 8 = 26 around 64, 64.
    EXPECT_LE(std::abs(X - 64), 26);
    EXPECT_LE(std::abs(Y - 64), 26);
}

TEST(MissionEventTiles, OpenTilesGoOutRingByRingToARoof)
{
    struct FCase
    {
        const char* Label;
        int32 X;
        int32 Y;
        std::vector<std::pair<int32, int32>> Roofs;
        bool bHost;
        std::pair<int32, int32> Expected;
    };
    // The first candidate lies 14 tiles along +x, the next along +y. From x = 127 the first is
    // clamped back onto the start and skipped, so 64 + 14 = 78 along y wins. A roof 20 tiles out
    // beats one 26 out, and on the same ring the -x, +y corner comes before -y. The mirrored tile
    // is 127 minus each coordinate: 30, 40 gives 97, 87.
    const FCase Cases[] = {
        {"first candidate without a host", 30, 40, {}, false, {44, 40}},
        {"the start itself is skipped", 127, 64, {}, false, {127, 78}},
        {"nearer ring first", 60, 60, {{86, 60}, {40, 40}}, true, {40, 40}},
        {"ring directions in order", 60, 60, {{60, 40}, {40, 80}}, true, {40, 80}},
        {"clamped to the grid", 5, 5, {{0, 0}}, true, {0, 0}},
        {"no roof: the mirrored tile", 30, 40, {}, true, {97, 87}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        FTilesOnHost Tiles;
        for (const auto& Roof : Case.Roofs)
        {
            Tiles.Host.SetBuilding(Roof.first, Roof.second, Works);
        }
        if (!Case.bHost)
        {
            // Without a host no roof can be looked up, and the first candidate other than the
            // start is taken.
            Tiles.Director.Host = nullptr;
        }
        std::pair<int32, int32> Found = {-1, -1};
        Tiles.Director.FindOpenTileNear(Case.X, Case.Y, Found.first, Found.second);
        EXPECT_EQ(Found, Case.Expected);
    }
}

TEST(MissionEventTiles, NearestHospitalAndNearestEventTile)
{
    FTilesOnHost Tiles;
    int32 X = -1;
    int32 Y = -1;
    EXPECT_FALSE(Tiles.Director.FindNearestHospitalTile(50, 50, X, Y));
    // Two at the same distance: the first row wins; a nearer one wins over both.
    Tiles.Host.SetBuilding(53, 54, Hospital);
    // Offsets 3, 4 and 4, -3 are equally far; row 47 comes before row 54. The later hospital at
    // offset -2, 3 is nearer and wins although its row is scanned after 47.
    Tiles.Host.SetBuilding(54, 47, Hospital);
    ASSERT_TRUE(Tiles.Director.FindNearestHospitalTile(50, 50, X, Y));
    EXPECT_EQ(std::make_pair(X, Y), std::make_pair(54, 47));
    Tiles.Host.SetBuilding(48, 53, Hospital);
    ASSERT_TRUE(Tiles.Director.FindNearestHospitalTile(50, 50, X, Y));
    EXPECT_EQ(std::make_pair(X, Y), std::make_pair(48, 53));

    // Rings by rows: on ring 1 the row above comes first; no flame test; cells off the grid skipped.
    Tiles.Host.SetBuilding(21, 9, Shop);
    Tiles.Host.SetBuilding(19, 11, Shop);
    // This flame is right next to the shop at 21, 9, which would rule the tile out in
    // IsTileFreeForEvent but must not matter here.
    Tiles.AddFlame(21, 8);
    ASSERT_TRUE(Tiles.Director.FindEventTileNear(20, 10, 3, X, Y));
    EXPECT_EQ(std::make_pair(X, Y), std::make_pair(21, 9));
    // The search starts with the tile itself, so a shop there wins over both on ring 1.
    Tiles.Host.SetBuilding(20, 10, Shop);
    ASSERT_TRUE(Tiles.Director.FindEventTileNear(20, 10, 3, X, Y));
    EXPECT_EQ(std::make_pair(X, Y), std::make_pair(20, 10));
    // The radius is inclusive: the shop 3 rows away is found with radius 3 and not with 2.
    Tiles.Host.SetBuilding(0, 3, Shop);
    ASSERT_TRUE(Tiles.Director.FindEventTileNear(0, 0, 3, X, Y));
    EXPECT_EQ(std::make_pair(X, Y), std::make_pair(0, 3));
    EXPECT_FALSE(Tiles.Director.FindEventTileNear(0, 0, 2, X, Y));

    // The buildings are still set, so the refusals below come from the unbound host alone.
    Tiles.Director.Host = nullptr;
    EXPECT_FALSE(Tiles.Director.FindNearestHospitalTile(50, 50, X, Y));
    EXPECT_FALSE(Tiles.Director.FindEventTileNear(20, 10, 3, X, Y));
}
