/*
 * Exercises building fires through their whole life: ignition with a seeded flame layout, pulsing,
 * climbing, spreading to neighbours, burning out and being doused. A test sets buildings on the
 * host fixture, ignites them for one prepared event and then ticks the flames or applies water.
 * Each fire ties three records together, its flames, its building fire and the event, so the tests
 * compare their counters with one another and with the calls and messages the host logged.
 * Generator states are compared as well, since refused or partly completed steps must use an exact
 * number of draws.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Fixtures/Missions/MissionDirectorOnHost.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace Type = EVertigyroMissionEventType;

// The value 1 in 16.16 fixed point, used for both seconds and world units.
constexpr int32 One = 1 << 16;
constexpr int32 EventId = 5;
constexpr uint8 Burnable = 150;
constexpr int32 TileX = 30;
constexpr int32 TileY = 50;

using FPlace = std::tuple<int32, int32, int32>; // offset X and Z in whole units, face

struct FFireOnHost : TMissionDirectorOnHost<>
{
    explicit FFireOnHost(uint32 Seed = 1, int32 Tier = 1) : TMissionDirectorOnHost(Seed)
    {
        Director.Tier = Tier;
        // A known balance, so that the charge for a spreading flame shows up as 980 and an
        // uncharged ignition as 1000.
        Director.Points = 1000;
        AddTestEvent(Director, EventId, Type::BuildingFire);
    }

    FVertigyroMissionEvent& Event() { return *Director.FindEvent(EventId); }

    // Allocates the building fire first, because IgniteBuilding fills a record that is already
    // reserved. bInitial marks the first flames of a new fire, which are free and set the event's
    // bonus; with false they are charged as spread. Another Id lets a test light flames that
    // belong to no event.
    bool Ignite(int32 X, int32 Y, bool bInitial = true, int32 Id = EventId)
    {
        const int32 Record = Director.AllocateBuildingFire(X, Y);
        return Director.IgniteBuilding(Record, X, Y, Id, bInitial);
    }

    // Lists the active flames in slot order. In an empty table that is the order in which the
    // layout placed them, so the tests can compare order as well as position.
    std::vector<FPlace> Places() const
    {
        std::vector<FPlace> Result;
        for (const FVertigyroMissionFlame& Flame : Director.Flames)
        {
            if (Flame.bActive)
            {
                Result.emplace_back(Flame.OffsetX / One, Flame.OffsetZ / One, Flame.Face);
            }
        }
        return Result;
    }

    // Sets the time step directly and runs the flame step alone, so a test controls time to one
    // raw unit: One is a second, and 1 is 1/65536 of it.
    void Tick(int32 DeltaRaw)
    {
        Director.SmoothedDeltaTime = DeltaRaw;
        Director.TickFlames();
    }

    std::vector<int32> MessageCodes() const
    {
        std::vector<int32> Codes;
        for (const FVertigyroMissionMessage& Message : Host.Messages)
        {
            Codes.push_back(Message.Code);
        }
        return Codes;
    }
};

// The generator state after Count draws from Seed.
uint32 SeedAfterDraws(uint32 Seed, int32 Count)
{
    FVertigyroMissionDirector Reference;
    Reference.Init(nullptr, Seed);
    // Comparing states rather than results also catches draws whose values were thrown away.
    for (int32 Draw = 0; Draw < Count; ++Draw)
    {
        Reference.DrawRandom();
    }
    return Reference.Seed;
}

// A generator state whose next draw is a multiple of Chance and whose draw after that picks Direction.
uint32 SeedForSpread(int32 Chance, int32 Direction)
{
    FVertigyroMissionDirector Search;
    // The seed is written straight into the generator, so it is the state just before the chance
    // draw. The second draw is made only if the first passes. No bound is set, so Direction has to
    // be within 0 to 3.
    for (uint32 Seed = 1;; ++Seed)
    {
        Search.Seed = Seed;
        if (Search.DrawRandom() % Chance == 0 && Search.DrawRandom() % 4 == Direction)
        {
            return Seed;
        }
    }
}
} // namespace

TEST(MissionFires, LayoutsBySizeTakeEveryRowsDrawInOrder)
{
    struct FCase
    {
        uint32 Seed;
        int32 Size;
        int32 Draws;
        std::vector<FPlace> Places;
    };
    // The number of draws depends on the size alone: 1, 7, 10 and 12 for sizes 1 to 4. Which
    // places catch fire depends on the seed, so size 4 gives four flames with seed 1 and six with
    // 12345, at 12 draws each.
    const FCase Cases[] = {
        {1, 1, 1, {{0, 16, 0}}},
        {16, 1, 1, {{0, -16, 0}, {0, 16, 0}}},
        {7, 2, 7, {{-32, 48, 2}, {-48, -32, 16}}},
        {7, 3, 10, {{80, 64, 8}, {-80, 0, 16}, {0, 80, 2}, {-64, -80, 4}}},
        {1, 4, 12, {{112, 96, 8}, {112, -32, 8}, {-112, -32, 16}, {-96, -112, 4}}},
        {12345, 4, 12, {{112, 96, 8}, {112, 32, 8}, {112, -32, 8}, {-112, -32, 16}, {-96, 112, 2}, {-96, -112, 4}}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "seed " << Case.Seed << ", size " << Case.Size);
        FFireOnHost Fire(Case.Seed);
        Fire.Host.SetBuilding(TileX, TileY, Burnable, Case.Size, 0);
        ASSERT_TRUE(Fire.Ignite(TileX, TileY));
        EXPECT_EQ(Fire.Places(), Case.Places);
        EXPECT_EQ(Fire.Director.Seed, SeedAfterDraws(Case.Seed, Case.Draws));
        EXPECT_EQ(Fire.Director.ActiveFlameCount, static_cast<int32>(Case.Places.size()));
        EXPECT_EQ(Fire.Director.BuildingFires[0].FlameCount, static_cast<int32>(Case.Places.size()));
        EXPECT_EQ(Fire.Event().FlamesStarted, static_cast<int32>(Case.Places.size()));
        EXPECT_EQ(Fire.Event().BuildingsIgnited, 1);
        // The bonus grows with the building's size, not with its flames: size 4 is worth 600 cash
        // and 400 points whether four or six flames start.
        EXPECT_EQ(Fire.Event().BonusCash, Case.Size * 150);
        EXPECT_EQ(Fire.Event().BonusPoints, Case.Size * 100);
        EXPECT_EQ(Fire.Director.Points, 1000); // the first flames of a new fire cost nothing
        EXPECT_EQ(Fire.Host.Calls.back(), "OnBuildingFireStarted(30, 50, 5)");
    }
}

TEST(MissionFires, AFullFlameTableStillTakesTheLayoutsDraws)
{
    for (const int32 FreeFlames : {0, 2})
    {
        SCOPED_TRACE(testing::Message() << FreeFlames << " flames free");
        FFireOnHost Fire(12345);
        Fire.Host.SetBuilding(TileX, TileY, Burnable, 4, 0);
        // Fills the table from the front, so that the free slots are the last ones, 138 and 139 of
        // 140.
        for (int32 Index = 0; Index < FVertigyroMissionDirector::FlameTableSize - FreeFlames; ++Index)
        {
            Fire.Director.Flames[Index].bActive = true;
        }
        // The count is kept beside the flags and has to be raised by hand to agree with them.
        Fire.Director.ActiveFlameCount = FVertigyroMissionDirector::FlameTableSize - FreeFlames;

        // One placed flame is enough for the ignition to succeed; with none, neither the event's
        // counter nor the host may hear of a fire.
        EXPECT_EQ(Fire.Ignite(TileX, TileY), FreeFlames > 0);
        EXPECT_EQ(Fire.Director.Seed, SeedAfterDraws(12345, 12));
        EXPECT_EQ(Fire.Director.ActiveFlameCount, FVertigyroMissionDirector::FlameTableSize);
        EXPECT_EQ(Fire.Event().BuildingsIgnited, FreeFlames > 0 ? 1 : 0);
        EXPECT_EQ(Fire.Called("OnBuildingFireStarted(30, 50, 5)"), FreeFlames > 0);
        if (FreeFlames > 0)
        {
            // The first two places of the seed's layout took the two free flames.
            EXPECT_EQ(Fire.Director.Flames[138].OffsetX, 112 * One);
            EXPECT_EQ(Fire.Director.Flames[139].OffsetZ, 32 * One);
        }
    }
}

TEST(MissionFires, IgnitionRefusesBurningAndUnburnableTiles)
{
    struct FCodeCase
    {
        int32 Code;
        bool bBurnable;
    };
    // The codes come mostly in pairs around a limit, such as 28 and 29, 107 and 108, 208 and 209,
    // or 211 and 212, so a range that is off by one fails here.
    const FCodeCase Codes[] = {{0, false},   {4, false},   {5, true},    {28, true},   {29, false},
                               {107, false}, {108, true},  {208, true},  {209, false}, {211, false},
                               {212, true},  {222, false}, {246, false}, {255, true}};
    for (const FCodeCase& Case : Codes)
    {
        EXPECT_EQ(FVertigyroMissionDirector::IsBurnableBuildingCode(Case.Code), Case.bBurnable) << Case.Code;
    }

    FFireOnHost Fire(1);
    Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
    Fire.Host.SetBuilding(TileX + 1, TileY, 60, 1, 0);
    ASSERT_TRUE(Fire.Ignite(TileX, TileY));
    const uint32 SeedBefore = Fire.Director.Seed;
    EXPECT_FALSE(Fire.Director.IgniteBuilding(1, TileX, TileY, EventId, false)); // a flame stands there
    EXPECT_FALSE(Fire.Director.IgniteBuilding(1, TileX + 1, TileY, EventId, false));
    // Both refusals come before the layout is drawn, so a failed attempt does not disturb the
    // random sequence.
    EXPECT_EQ(Fire.Director.Seed, SeedBefore);

    // Pending ignitions need a host, a live event and a free building fire.
    Fire.Host.SetBuilding(TileX, TileY + 2, Burnable, 1, 0);
    // Neither -1 nor 99 names a live event. The third attempt has a valid event but aims at the
    // neighbour with code 60, which does not burn.
    EXPECT_FALSE(Fire.Director.IgniteBuildingForEvent(TileX, TileY + 2, -1));
    EXPECT_FALSE(Fire.Director.IgniteBuildingForEvent(TileX, TileY + 2, 99));
    EXPECT_FALSE(Fire.Director.IgniteBuildingForEvent(TileX + 1, TileY, EventId));
    EXPECT_TRUE(Fire.Director.IgniteBuildingForEvent(TileX, TileY + 2, EventId));
    // Record 0 belongs to the first fire, so the new one is expected in record 1.
    EXPECT_TRUE(Fire.Director.BuildingFires[1].bActive);
    FVertigyroMissionDirector Hostless;
    Hostless.Init(nullptr, 1);
    EXPECT_FALSE(Hostless.IgniteBuildingForEvent(TileX, TileY, EventId));
}

TEST(MissionFires, FlameRecordsByTier)
{
    struct FCase
    {
        int32 Tier;
        int32 Size;
        int32 Roof;
        int32 Strength;
        int32 BurnTimer;
        int32 StoreyHeight;
    };
    // Each tier adds 20 raw units of strength and takes 20 seconds off the burn time: 190.3 s at
    // tier 1, 170.3 at 2 and 130.3 at 4. A storey is the roof height divided by the size, 96 / 3 =
    // 32 or 100 / 4 = 25 units; a building without a roof height gets 32.
    const FCase Cases[] = {
        {1, 1, 0, 2444512, 12471500, 32 * One},
        {4, 1, 0, 2444572, 8539340, 32 * One},
        {1, 3, 96 * One, 2444512, 12471500, 32 * One},
        {2, 4, 100 * One, 2444532, 11160780, 25 * One},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "tier " << Case.Tier << ", size " << Case.Size);
        FFireOnHost Fire(1, Case.Tier);
        Fire.Host.SetBuilding(TileX, TileY, Burnable, Case.Size, Case.Roof);
        ASSERT_TRUE(Fire.Ignite(TileX, TileY));
        const FVertigyroMissionFlame& Flame = Fire.Director.Flames[0];
        EXPECT_EQ(Flame.Strength, Case.Strength);
        EXPECT_EQ(Flame.BurnTimer, Case.BurnTimer);
        EXPECT_EQ(Flame.StoreyHeight, Case.StoreyHeight);
        // The flame starts on the lowest storey, so a size of 3 leaves 2 to climb and a one-tile
        // building none.
        EXPECT_EQ(Flame.StoreysLeft, Case.Size - 1);
        EXPECT_EQ(Flame.bHasHeight, Case.Roof > 0 ? 1 : 0);
        EXPECT_EQ(Flame.PulseTimer, One / 2);
        EXPECT_EQ(Flame.TileX, TileX);
        EXPECT_EQ(Flame.TileY, TileY);
        EXPECT_EQ(Flame.EventId, EventId);
        EXPECT_EQ(Flame.BuildingFireIndex, 0);
    }
}

TEST(MissionFires, ASpreadingFlameCostsPointsWithItsMessage)
{
    FFireOnHost Fire(1);
    Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
    ASSERT_TRUE(Fire.Ignite(TileX, TileY, false));
    // Seed 1 places a single flame on a one-tile building, which costs 20 of the 1000 points.
    EXPECT_EQ(Fire.Director.Points, 980);
    EXPECT_EQ(Fire.MessageCodes(), (std::vector<int32>{930}));
    EXPECT_EQ(Fire.Event().BonusCash, 0); // only a new fire sets the bonus
}

TEST(MissionFires, AOneTileBuildingBurnsOutAndIsDemolished)
{
    FFireOnHost Fire(1);
    Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
    ASSERT_TRUE(Fire.Ignite(TileX, TileY));
    // Drops the calls and messages of the ignition, so that the checks below see only what burning
    // out causes.
    Fire.Host.ClearLog();

    Fire.Tick(12471500 - 1); // one raw unit left: still burning
    EXPECT_TRUE(Fire.Director.Flames[0].bActive);
    Fire.Tick(1);
    EXPECT_FALSE(Fire.Director.Flames[0].bActive);
    EXPECT_EQ(Fire.Director.ActiveFlameCount, 0);
    EXPECT_FALSE(Fire.Director.BuildingFires[0].bActive);
    EXPECT_EQ(Fire.Event().FlamesBurnedOut, 1);
    EXPECT_EQ(Fire.Event().AreasDestroyed, 1);
    EXPECT_TRUE(Fire.Called("OnFlameRemoved(0)"));
    EXPECT_TRUE(Fire.Called("DemolishBuilding(30, 50, 1)"));
    EXPECT_EQ(Fire.Host.DebrisPiecesShed.size(), 1u);
    EXPECT_TRUE(Fire.MessageCodes().empty()); // nothing is paid for a lost area
}

TEST(MissionFires, ATallBuildingClimbsItsStoreysBeforeBurningOut)
{
    FFireOnHost Fire(1);
    Fire.Host.SetBuilding(TileX, TileY, Burnable, 3, 96 * One);
    ASSERT_TRUE(Fire.Ignite(TileX, TileY));
    // Remembered because climbing moves the flames up without adding or removing any.
    const int32 Flames = Fire.Director.ActiveFlameCount;
    Fire.Host.ClearLog();

    for (const int32 Storey : {1, 2})
    {
        // Exactly one burn time at tier 1, so each tick ends one storey: the heights are 32 and 64
        // units, with 1 and then 0 storeys left.
        Fire.Tick(12471500);
        const FVertigyroMissionFlame& Flame = Fire.Director.Flames[0];
        EXPECT_EQ(Flame.Height, Storey * 32 * One);
        EXPECT_EQ(Flame.StoreysLeft, 2 - Storey);
        EXPECT_EQ(Flame.BurnTimer, 12471500); // the burn time restarts at each storey
        EXPECT_TRUE(Fire.Called("OnFlameClimbed(0)"));
    }
    EXPECT_EQ(Fire.Director.ActiveFlameCount, Flames);
    // The third expiry finds no storey left. The flames share one burn time, so they all go out in
    // this tick and the building falls with them.
    Fire.Tick(12471500);
    EXPECT_EQ(Fire.Director.ActiveFlameCount, 0);
    EXPECT_TRUE(Fire.Called("DemolishBuilding(30, 50, 3)"));

    // Without a roof above the ground the storeys go at once and the next expiry burns it out.
    FFireOnHost Flat(1);
    Flat.Host.SetBuilding(TileX, TileY, Burnable, 3, 0);
    ASSERT_TRUE(Flat.Ignite(TileX, TileY));
    Flat.Tick(12471500);
    EXPECT_EQ(Flat.Director.Flames[0].StoreysLeft, 0);
    EXPECT_EQ(Flat.Director.Flames[0].Height, 0);
    EXPECT_TRUE(Flat.Director.Flames[0].bActive);
    // One raw unit is enough, which shows that the burn time was not restarted when the storeys
    // were dropped.
    Flat.Tick(1);
    EXPECT_FALSE(Flat.Director.Flames[0].bActive);
}

TEST(MissionFires, PulsesEveryHalfSecondAndAsksForRooftopsAboveTierOne)
{
    for (const int32 Tier : {1, 4})
    {
        SCOPED_TRACE(testing::Message() << "tier " << Tier);
        FFireOnHost Fire(1, Tier);
        Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
        ASSERT_TRUE(Fire.Ignite(TileX, TileY));
        Fire.Host.ClearLog();
        // One raw unit short of the half second nothing may pulse; the next unit completes it and
        // the timer starts again at the full half second. The 5 in the logged call is the event's
        // id.
        Fire.Tick(One / 2 - 1);
        EXPECT_FALSE(Fire.Called("OnFlamePulse(5)"));
        Fire.Tick(1);
        EXPECT_TRUE(Fire.Called("OnFlamePulse(5)"));
        EXPECT_EQ(Fire.Director.Flames[0].PulseTimer, One / 2);
        // At tier 4 the 130.3 s of burn time are already below 140.0, so the tile is tested at once;
        // the shop has no rooftop, so no rescue starts.
        EXPECT_EQ(Fire.Called("GetTileBuildingCode(30, 50)"), Tier > 1);
        EXPECT_FALSE(Fire.Director.BuildingFires[0].bRooftopEventStarted);
    }
}

TEST(MissionFires, ATierFourRooftopFireRetriesItsRescueEveryTickUntilSomeoneIsOnTheRoof)
{
    constexpr uint8 RooftopShop = 144;
    FFireOnHost Fire(1, 4);
    Fire.Host.SetBuilding(TileX, TileY, RooftopShop, 1, 0);
    ASSERT_TRUE(Fire.Ignite(TileX, TileY));
    const auto VictimSpawns = [&Fire]
    {
        // Matches on the start of the logged call, because its arguments depend on where the
        // person is placed.
        return std::count_if(Fire.Host.Calls.begin(), Fire.Host.Calls.end(),
                             [](const std::string& Call) { return Call.rfind("SpawnEventPerson(", 0) == 0; });
    };
    const auto RooftopRescues = [&Fire]
    {
        return std::count_if(Fire.Director.Events.begin(), Fire.Director.Events.end(),
                             [](const FVertigyroMissionEvent& Event)
                             { return Event.bActive && Event.TypeFlags == Type::RooftopRescue; });
    };

    // Nobody can be put on the roof: no rescue, and the next tick asks again.
    Fire.Host.EventPerson.Default = {false};
    for (int32 Tick = 0; Tick < 2; ++Tick)
    {
        Fire.Host.ClearLog();
        Fire.Tick(1);
        EXPECT_GT(VictimSpawns(), 0) << "tick " << Tick;
        EXPECT_EQ(RooftopRescues(), 0) << "tick " << Tick;
        EXPECT_FALSE(Fire.Director.BuildingFires[0].bRooftopEventStarted) << "tick " << Tick;
    }

    Fire.Host.EventPerson.Default = {true};
    Fire.Host.ClearLog();
    Fire.Tick(1);
    EXPECT_EQ(RooftopRescues(), 1);
    EXPECT_TRUE(Fire.Director.BuildingFires[0].bRooftopEventStarted);
    // With the flag set, the next tick must not even try to place a person, and the one rescue
    // remains.
    Fire.Host.ClearLog();
    Fire.Tick(1);
    EXPECT_EQ(VictimSpawns(), 0) << "the building has its rescue";
    EXPECT_EQ(RooftopRescues(), 1);
}

TEST(MissionFires, SpreadingToTheNeighbours)
{
    constexpr int32 Chance = 224; // tier 1
    // 34.7 seconds in 16.16, summed over the burning flames: two flames fill it twice as fast as
    // one.
    constexpr int32 Interval = 2274099;
    struct FCase
    {
        const char* Label;
        int32 Direction;
        // The defaults describe a spread that succeeds, so the four direction cases name only the
        // direction and each refusal changes what blocks it.
        bool bSpreadDraw = true;
        int32 FlameEvent = EventId;
        bool bNeighbourBurning = false;
        bool bAllBuildingFiresInUse = false;
        uint8 NeighbourCode = Burnable;
        bool bSpreads = true;
    };
    const FCase Cases[] = {
        {"west", 0},
        {"east", 1},
        {"south", 2},
        {"north", 3},
        {"draw not a multiple", 1, false, EventId, false, false, Burnable, false},
        {"flame without event", 1, true, -1, false, false, Burnable, false},
        {"neighbour burning", 1, true, EventId, true, false, Burnable, false},
        {"all building fires in use", 1, true, EventId, false, true, Burnable, false},
        {"neighbour not burnable", 1, true, EventId, false, false, 60, false},
    };
    // Indexed by the direction draw, in the order west, east, south, north; south is the lower y.
    const int32 Offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    ASSERT_EQ(FVertigyroMissionDirector().DrawRandom() % Chance, 41); // seed 1 never spreads
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        FFireOnHost Fire(1);
        const int32 NeighbourX = TileX + Offsets[Case.Direction][0];
        const int32 NeighbourY = TileY + Offsets[Case.Direction][1];
        Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
        Fire.Host.SetBuilding(NeighbourX, NeighbourY, Case.NeighbourCode, 1, 0);
        ASSERT_TRUE(Fire.Ignite(TileX, TileY, true, Case.FlameEvent));
        if (Case.bNeighbourBurning)
        {
            // A building fire on the neighbour whose flame stands elsewhere still counts.
            const int32 Record = Fire.Director.AllocateBuildingFire(NeighbourX, NeighbourY);
            ASSERT_TRUE(Fire.Director.AddFlame(Record, TileX, TileY + 5, 0, 0, 0, EventId, true));
        }
        if (Case.bAllBuildingFiresInUse)
        {
            // Takes records until none is free. The loop ends on the negative index that
            // AllocateBuildingFire returns for a full table.
            while (Fire.Director.AllocateBuildingFire(0, 0) >= 0)
            {
            }
        }
        // Whole copies of the records, so that a refused spread which reserved or altered one
        // would be noticed.
        const std::vector<FVertigyroBuildingFire> FiresBefore = Fire.Director.BuildingFires;
        const int32 FlamesBefore = Fire.Director.ActiveFlameCount;

        // The clock must pass the interval strictly: reaching it draws nothing.
        Fire.Director.SpreadAccumulator = Interval - FlamesBefore;
        Fire.Tick(1);
        EXPECT_EQ(Fire.Director.SpreadAccumulator, Interval);
        EXPECT_EQ(Fire.Director.Seed, SeedAfterDraws(1, 1)); // the layout draw only

        // Replaces the generator state just before the deciding tick. Seed 1 serves for the miss,
        // since its first draw leaves 41.
        const uint32 SeedBefore = Case.bSpreadDraw ? SeedForSpread(Chance, Case.Direction) : 1;
        Fire.Director.Seed = SeedBefore;
        Fire.Tick(1);
        // The chance, the direction, then the new building's one layout draw.
        const int32 Draws = Case.bSpreads ? 3 : (Case.bSpreadDraw ? 2 : 1);
        // A refusal after a successful chance has still drawn its direction, because the neighbour
        // is only known, and tested, after that draw.
        EXPECT_EQ(Fire.Director.Seed, SeedAfterDraws(SeedBefore, Draws));
        if (Case.bSpreads)
        {
            EXPECT_GT(Fire.Director.ActiveFlameCount, FlamesBefore);
            const FVertigyroBuildingFire& Spread = Fire.Director.BuildingFires[1];
            EXPECT_TRUE(Spread.bActive);
            EXPECT_EQ(Spread.TileX, NeighbourX);
            EXPECT_EQ(Spread.TileY, NeighbourY);
            // Counts the first building and the new one; both belong to the same event.
            EXPECT_EQ(Fire.Event().BuildingsIgnited, 2);
            EXPECT_EQ(Fire.Director.Points, 980); // the spread flame is charged
        }
        else
        {
            EXPECT_EQ(Fire.Director.ActiveFlameCount, FlamesBefore);
            // No record may stay reserved after a refusal, or repeated attempts would use up the
            // table.
            EXPECT_EQ(Fire.Director.BuildingFires, FiresBefore);
        }
    }
}

TEST(MissionFires, DousingByTier)
{
    struct FCase
    {
        int32 Tier;
        int32 PerUnit;
        int32 Radius; // 16.16
    };
    // A higher tier makes water weaker and its reach shorter: 21 raw units of strength per unit of
    // water within 43.9 units at tier 1, against 12 within 19.9 at tier 4.
    for (const FCase& Case : {FCase{1, 21, 2877030}, FCase{4, 12, 2877030 - 24 * One}})
    {
        SCOPED_TRACE(testing::Message() << "tier " << Case.Tier);
        FFireOnHost Fire(1, Case.Tier);
        Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
        ASSERT_TRUE(Fire.Ignite(TileX, TileY));
        FVertigyroMissionFlame& Flame = Fire.Director.Flames[0]; // at (0, 16)
        const int32 Strength = Flame.Strength;
        const int32 BurnTimer = Flame.BurnTimer;

        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX, TileY, 0, 16 * One, 10), 1);
        // At tier 1, 10 units of water take 10 * 21 = 210 from the strength. The 3 seconds added
        // to the burn time do not depend on the amount.
        EXPECT_EQ(Flame.Strength, Strength - 10 * Case.PerUnit);
        EXPECT_EQ(Flame.BurnTimer, BurnTimer + 3 * One);

        // Just outside the radius the water only warms the timer; the tile's axes are swapped, so
        // the same offset from the next tile along y reaches it and along x does not.
        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX, TileY, Case.Radius, 16 * One, 10), 0);
        EXPECT_EQ(Flame.BurnTimer, BurnTimer + 6 * One);
        // A tile is 64 units wide. One tile up in y adds 64 to X, so -64 lands on the flame at 0,
        // 16. One tile down in x adds 64 to Z, so -48 lands on 16 two lines below.
        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX, TileY + 1, -64 * One, 16 * One, 10), 1);
        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX + 1, TileY, -64 * One, 16 * One, 10), 0);
        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX - 1, TileY, 0, -48 * One, 10), 1);

        // A wetting that leaves exactly 0 does not put the flame out.
        Flame.Strength = Case.PerUnit;
        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX, TileY, 0, 16 * One, 1), 1);
        EXPECT_TRUE(Flame.bActive);
        EXPECT_EQ(Flame.Strength, 0);
        // The strength falls below 0 here and the flame goes out. This hit still counts as 1; the
        // next call finds nothing to wet.
        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX, TileY, 0, 16 * One, 1), 1);
        EXPECT_FALSE(Flame.bActive);
        EXPECT_EQ(Fire.Director.DouseFiresAt(TileX, TileY, 0, 16 * One, 1), 0);
    }
}

TEST(MissionFires, WaterOnTheLastFlameSavesTheArea)
{
    FFireOnHost Fire(1);
    Fire.Director.Money = 0;
    Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
    ASSERT_TRUE(Fire.Ignite(TileX, TileY));
    Fire.Host.ClearLog();
    // At 0 the flame still burns, so the single unit of water below is enough to put it out.
    Fire.Director.Flames[0].Strength = 0;

    EXPECT_EQ(Fire.Director.DouseFiresAt(TileX, TileY, 0, 16 * One, 1), 1);
    EXPECT_EQ(Fire.MessageCodes(), (std::vector<int32>{931, 933}));
    EXPECT_EQ(std::string(FVertigyroMissionDirector::GetMessageText(931)), "Fire Doused!");
    EXPECT_EQ(std::string(FVertigyroMissionDirector::GetMessageText(933)), "Area Saved!");
    // Money was set to 0 at the start, so the balance is exactly the reward for saving this
    // one-tile area.
    EXPECT_EQ(Fire.Director.Money, 200);
    EXPECT_EQ(Fire.Event().FlamesDoused, 1);
    EXPECT_EQ(Fire.Event().AreasSaved, 1);
    EXPECT_TRUE(Fire.Called("OnFlameRemoved(0)"));
    EXPECT_FALSE(std::any_of(Fire.Host.Calls.begin(), Fire.Host.Calls.end(),
                             [](const std::string& Call) { return Call.rfind("DemolishBuilding", 0) == 0; }));
}

TEST(MissionFires, TheEventFollowsItsRemainingFlames)
{
    FFireOnHost Fire(1);
    Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
    Fire.Host.SetBuilding(TileX + 7, TileY, Burnable, 1, 0);
    ASSERT_TRUE(Fire.Ignite(TileX, TileY));
    ASSERT_TRUE(Fire.Ignite(TileX + 7, TileY, false));
    // Set by hand to the first building, so that the move to the other flame's tile is visible.
    Fire.Event().TileX = TileX;
    Fire.Event().TileY = TileY;

    // Slots 0 and 1 hold the flames in the order of ignition; with the first gone, the event takes
    // the tile of the one that remains.
    Fire.Director.ExtinguishFire(0, true);
    EXPECT_EQ(Fire.Event().TileX, TileX + 7);
    EXPECT_EQ(Fire.Event().TileY, TileY);
    Fire.Director.ExtinguishFire(1, true);
    EXPECT_EQ(Fire.Event().TileX, TileX + 7); // no flame left: the tile stays
    Fire.Director.ExtinguishFire(140, true);  // outside the table: nothing
    Fire.Director.ExtinguishFire(-1, true);
    EXPECT_EQ(Fire.Director.ActiveFlameCount, 0);
}

TEST(MissionFires, AFlameWithoutAValidBuildingFireHasNone)
{
    // One index is negative, the others are too large. All must be treated as no building at all,
    // not clamped or used as a subscript.
    for (const int32 Index : {-7, 49, 1000})
    {
        SCOPED_TRACE(testing::Message() << "building fire " << Index);
        FFireOnHost Fire(1, 4);
        Fire.Host.SetBuilding(TileX, TileY, Burnable, 1, 0);
        Fire.Host.SetBuilding(TileX + 1, TileY, Burnable, 1, 0);
        ASSERT_TRUE(Fire.Ignite(TileX, TileY));
        Fire.Director.Flames[0].BuildingFireIndex = Index;
        // Empties the record the flame came from, leaving the flame without any building that
        // could be tested or demolished.
        Fire.Director.BuildingFires[0] = FVertigyroBuildingFire();
        Fire.Host.ClearLog();

        // No rooftop test, and burning out neither frees a building nor demolishes one.
        Fire.Tick(One);
        EXPECT_FALSE(Fire.Called("GetTileBuildingCode(30, 50)"));
        // A second, valid fire burns beside the stray flame, to show that the stray one neither
        // ends it nor gets counted with it.
        ASSERT_TRUE(Fire.Director.IgniteBuildingForEvent(TileX + 1, TileY, EventId));
        // Longer than the 130.3 seconds of tier 4, so both flames expire in the same tick and only
        // the building at 31, 50 falls.
        Fire.Tick(12471500);
        EXPECT_EQ(Fire.Director.ActiveFlameCount, 0);
        EXPECT_FALSE(Fire.Called("DemolishBuilding(30, 50, 1)"));
        EXPECT_TRUE(Fire.Called("DemolishBuilding(31, 50, 1)"));
        EXPECT_EQ(Fire.Event().AreasDestroyed, 1); // the valid building only
    }
}
