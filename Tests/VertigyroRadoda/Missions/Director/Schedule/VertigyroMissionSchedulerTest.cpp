/*
 * Exercises the part of the director that decides when the next event starts and of which type.
 * Tick smooths the frame time, refreshes the limits and runs a countdown; once that is due, a
 * category is rolled from the city's weights, a type is drawn for the tier, and a placement is
 * tried. Failed placements keep the roll for a while before a new one is taken. The tests watch
 * this through the countdown value, the random seed, which moves with each draw, and the host's
 * call log.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Math/MathUtility.h"
#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Missions/MissionDirectorOnHost.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
namespace Type = EVertigyroMissionEventType;
namespace State = EVertigyroMissionEventState;

constexpr int32 Max32 = std::numeric_limits<int32>::max();
constexpr int32 Min32 = std::numeric_limits<int32>::min();
// 0.2 x 65536 is 13107.2, with the fraction dropped.
constexpr int32 Speedup = 13107;        // 0.2 s
// Serves both as the full countdown after a start and, negated, as the lowest value the countdown
// may reach.
constexpr int32 Interval = 380 << 16;   // 380 s
constexpr float Frame60 = 1.0f / 60.0f; // 1092 in 16.16

// Adds city weights and a way to see placement attempts to the director on its recording host.
struct FScheduling : TMissionDirectorOnHost<>
{
    // Weights in category order 1..7, tier 1.
    void SetWeights(std::array<float, 7> W) { Director.SetActiveCityRecord(MakeCareerCityParams(0, W)); }

    // Placing an event asks the host for this tile, so the call shows an attempt even when nothing
    // was started.
    bool TriedToPlace() const { return Called("GetPlayerViewTile()"); }
};

// The first seed from 1 whose first draw satisfies the test.
uint32 SeedWhoseFirstDraw(const std::function<bool(int32)>& Test)
{
    // Has no upper bound: a test that no draw can satisfy would never return.
    for (uint32 Seed = 1;; ++Seed)
    {
        // A new director for each seed, because a draw changes the seed it starts from.
        FVertigyroMissionDirector Probe;
        Probe.Seed = Seed;
        if (Test(Probe.DrawRandom()))
        {
            return Seed;
        }
    }
}

// An event that never completes by itself: a burglar nobody caught.
void AddWaitingEvent(FVertigyroMissionDirector& Director, int32 Id, int32 EventState = State::Running)
{
    // No counters are set, since a catch or a death would complete the burglar and free the slot
    // that the countdown test relies on.
    FVertigyroMissionEvent& Event = AddTestEvent(Director, Id, Type::Burglar, EventState);
    Event.TileX = 10;
    Event.TileY = 10;
}
} // namespace

// Each tick keeps seven eighths of the old value and adds one eighth of the new frame, all in
// integers.
TEST(MissionScheduler, FrameTimeIsSmoothedFromItsFixedPointValue)
{
    struct FCase
    {
        float DeltaSeconds;
        int32 SmoothedBefore;
        int32 SmoothedAfter;
    };
    // With 8000 before, a normal frame gives (1092 + 56000) >> 3 = 7136. Negative, NaN and
    // infinite times count as 0 and give 7000, while a huge finite one is held at the maximum.
    // Seven times a 32-bit limit doesn't fit 32 bits, so the last row has to widen first.
    const FCase Cases[] = {
        {Frame60, 0, 1092 >> 3},
        {Frame60, 8000, (1092 + 7 * 8000) >> 3},
        {0.00001f, 8000, 7000}, // below one 16.16 step: 0
        {0.0f, 8000, 7000},
        {-1.0f, 8000, 7000},
        {std::nanf(""), 8000, 7000},
        {std::numeric_limits<float>::infinity(), 8000, 7000},
        {1e30f, Max32, Max32}, // a saved maximum with an absurd frame stays at the maximum
        {0.0f, Min32, static_cast<int32>((7 * static_cast<int64>(Min32)) >> 3)},
    };
    for (const FCase& Case : Cases)
    {
        FScheduling Run;
        // Stands for the history of earlier frames, so it must be in place before the tick.
        Run.Director.SmoothedDeltaTime = Case.SmoothedBefore;
        Run.Director.Tick(Case.DeltaSeconds);
        EXPECT_EQ(Run.Director.SmoothedDeltaTime, Case.SmoothedAfter) << Case.DeltaSeconds;
    }
}

TEST(MissionScheduler, TickSetsTheLimitsFromTierAndTuning)
{
    FScheduling Run;
    Run.Director.Tier = 3;
    // Deliberately wrong values: Tick must overwrite them and not trust what was stored.
    Run.Director.ScheduleInterval = 1;
    Run.Director.NagPeriod = 1;
    Run.Director.Tick(Frame60);
    // Tier 3 allows 5 events at once; tier 1 allows 3, as the countdown test below relies on.
    EXPECT_EQ(Run.Director.MaxActiveEvents, 5);
    EXPECT_EQ(Run.Director.ScheduleInterval, Interval);
    EXPECT_EQ(Run.Director.RescueTime, 600 << 16);
    EXPECT_EQ(Run.Director.NagPeriod, 75 << 16);
}

// Repeats the countdown arithmetic beside the director and compares after every tick, so a drift
// shows at the tick where it begins.
TEST(MissionScheduler, CountdownRunsFasterForEveryFreeSlotBeyondTheFirst)
{
    struct FCase
    {
        const char* Label;
        int32 Running;
        int32 Pending;
        // With 3 slots and one running event two are free, and one of them is beyond the first.
        int32 FreeSlotsBeyondFirst; // -1: the countdown stands still
    };
    const FCase Cases[] = {
        {"tier 1, no event", 0, 0, 2},
        {"one running", 1, 0, 1},
        {"pending events are not counted", 1, 2, 1},
        {"all slots full", 3, 0, -1},
    };
    for (const FCase& Case : Cases)
    {
        FScheduling Run;
        // The first Running ids become running events and the rest pending ones.
        for (int32 Id = 0; Id < Case.Running + Case.Pending; ++Id)
        {
            AddWaitingEvent(Run.Director, Id, Id < Case.Running ? State::Running : State::Pending);
        }
        // A second copy of the director's smoothed frame time, starting from 0 as a new director
        // does.
        int32 Smoothed = 0;
        for (int32 Tick = 0; Tick < 300; ++Tick)
        {
            const int32 Before = Run.Director.ScheduleTimer;
            Run.Director.Tick(Frame60);
            // Updated before the expectation is built, because Tick already uses the newly
            // smoothed value in the same frame.
            Smoothed = (1092 + 7 * Smoothed) >> 3;
            // For an empty tier 1 the first tick takes 2 x 13107 + 136 = 26350 off the countdown.
            // A full schedule takes off nothing, not even the frame time.
            const int32 Expected =
                Case.FreeSlotsBeyondFirst < 0 ? Before : Before - Case.FreeSlotsBeyondFirst * Speedup - Smoothed;
            ASSERT_EQ(Run.Director.ScheduleTimer, Expected) << Case.Label << ", tick " << Tick;
        }
    }
}

// The menu stops events from being rolled, not the countdown itself, so an overdue event comes as
// soon as it closes.
TEST(MissionScheduler, AnOpenHangarMenuHoldsBackTheNextEvent)
{
    FScheduling Run;
    Run.SetWeights({0, 0, 0, 0, 0, 1, 0});
    Run.Host.bHangarMenuOpen = true;
    // Already overdue, so only the open menu stands between the first tick and a roll.
    Run.Director.ScheduleTimer = -(100 << 16);
    // Any draw would change the seed, so an equal seed afterwards shows that none was made.
    const uint32 Seed = Run.Director.Seed;
    for (int32 Tick = 0; Tick < 1000; ++Tick)
    {
        Run.Director.Tick(Frame60);
    }
    EXPECT_EQ(Run.Director.Seed, Seed); // no roll was taken
    EXPECT_FALSE(Run.TriedToPlace());
    // Each tick takes off more than 26214, so 1000 of them would pass -380 s from the start at
    // -100 s; the countdown is held at the floor.
    EXPECT_EQ(Run.Director.ScheduleTimer, -Interval);

    Run.Host.bHangarMenuOpen = false;
    Run.Director.Tick(Frame60);
    EXPECT_TRUE(Run.TriedToPlace());
}

// Without weights nothing can be scheduled, however long it waits. The countdown must neither wrap
// nor use up the chance to roll.
TEST(MissionScheduler, HoursWithoutWeightsHoldTheCountdownAndWeightsThenScheduleAtOnce)
{
    FScheduling Run;
    Run.Host.bQuiet = true;
    // Two hours at 144 frames a second, 1036800 ticks. At 26214 or more per tick an unbounded
    // countdown would fall by over 27 billion and wrap a 32-bit value many times.
    const int32 Ticks = 2 * 3600 * 144;
    for (int32 Tick = 0; Tick < Ticks; ++Tick)
    {
        Run.Director.Tick(1.0f / 144.0f);
        ASSERT_GE(Run.Director.ScheduleTimer, -Interval) << Tick;
    }
    EXPECT_EQ(Run.Director.ScheduleTimer, -Interval);
    EXPECT_EQ(Run.Director.RunningEventCount + Run.Director.PendingEventCount, 0);
    // Still asking for a roll, so weights that arrive later are used on the very next tick.
    EXPECT_EQ(Run.Director.bRerollCategory, 1);

    // Switched back before the tick under test, whose placement attempt is looked up in the host's
    // log.
    Run.Host.bQuiet = false;
    Run.SetWeights({0, 0, 0, 0, 0, 1, 0});
    Run.Director.Tick(1.0f / 144.0f);
    EXPECT_TRUE(Run.TriedToPlace());
}

TEST(MissionScheduler, ARollPastTheLastThresholdStartsNothingAndRollsAgain)
{
    FScheduling Run;
    Run.SetWeights({1, 1, 1, 1, 1, 1, 1});
    // Each of seven equal weights gets 100 / 7 = 14 after truncation, so the last threshold is 98
    // and not 100.
    ASSERT_EQ(Run.Director.CategoryThresholds.back(), 98);
    // The category roll is the draw modulo 100. This seed makes it 99, which belongs to no
    // category.
    Run.Director.Seed = SeedWhoseFirstDraw([](int32 Draw) { return Draw % 100 == 99; });

    Run.Director.ScheduleNextEvent();
    EXPECT_EQ(Run.Director.CategoryRoll, 99);
    EXPECT_EQ(Run.Director.bRerollCategory, 1);
    EXPECT_FALSE(Run.TriedToPlace());

    // Taken after the first roll, so a change below can only come from the second call.
    const uint32 SeedAfterRoll = Run.Director.Seed;
    Run.Director.ScheduleNextEvent();
    EXPECT_NE(Run.Director.Seed, SeedAfterRoll); // rolled again
}

TEST(MissionScheduler, TwentyFailedPlacementsBringANewRoll)
{
    // Riots need a road; the city has none, so every start fails.
    FScheduling Run;
    Run.SetWeights({0, 0, 0, 1, 0, 0, 0});
    // The first call rolls the category; the others keep that roll and try it again, which is why
    // the reroll flag stays 0.
    for (int32 Call = 1; Call <= 20; ++Call)
    {
        Run.Director.ScheduleNextEvent();
        EXPECT_EQ(Run.Director.bRerollCategory, 0) << Call;
        EXPECT_EQ(Run.Director.PlacementFailures, Call);
    }
    Run.Director.ScheduleNextEvent();
    EXPECT_EQ(Run.Director.bRerollCategory, 1);
    // On call 21 the count starts over and reads 1, not 0 or 21.
    EXPECT_EQ(Run.Director.PlacementFailures, 1);
}

// The same draw can mean different types by tier: in category 2 a draw of 8 is an arsonist at tier
// 2, a burglar at tier 3 and a mugger at tier 4. Neighbouring draws such as 23 to 26 in category 1
// pin down where a type begins and ends.
TEST(MissionScheduler, CategoriesOfferTheirTypesByTier)
{
    struct FCase
    {
        int32 Category;
        int32 Tier;
        int32 Draw;
        int32 Expected;
    };
    const FCase Cases[] = {
        {1, 1, 16, Type::CarFireEvent}, {1, 1, 17, Type::BuildingFire}, {1, 1, 12, Type::BuildingFire},
        {1, 2, 24, Type::CarFireEvent}, {1, 2, 25, Type::PlaneCrash},   {1, 2, 26, Type::BuildingFire},
        {1, 2, 23, Type::BuildingFire}, {1, 4, 47, Type::BuildingFire}, {1, 3, 14, Type::Train},
        {1, 4, 13, Type::PlaneCrash},   {1, 4, 15, Type::BuildingFire}, {2, 2, 7, Type::Robber},
        {2, 2, 8, Type::Arsonist},      {2, 4, 8, Type::Mugger},        {2, 4, 9, Type::Robber},
        {2, 4, 10, Type::Arsonist},     {2, 4, 11, Type::Arsonist},     {2, 4, 12, Type::Burglar},
        {2, 4, 15, Type::Burglar},      {2, 1, 5, Type::Robber},        {2, 3, 6, Type::Arsonist},
        {2, 1, 7, Type::Mugger},        {2, 3, 8, Type::Burglar},       {2, 1, 9, Type::Burglar},
        {3, 2, 4, Type::BoatRescue},    {3, 2, 5, Type::RooftopRescue}, {3, 3, 8, Type::RooftopRescue},
        {3, 3, 9, Type::TrainRescue},   {3, 3, 10, Type::BoatRescue},   {3, 4, 5, Type::RooftopRescue},
        {3, 4, 6, Type::TrainRescue},   {3, 4, 7, Type::BoatRescue},    {3, 1, 9, Type::RooftopRescue},
        {4, 3, 1, Type::Riot},          {5, 1, 2, Type::TrafficJam},    {6, 4, 3, Type::MedEvac},
        {7, 2, 4, Type::Transport},     {8, 1, 0, Type::None},          {0, 1, 0, Type::None},
        {1, 9, 25, Type::PlaneCrash}, // a damaged tier counts as the nearest in 1..4
    };
    for (const FCase& Case : Cases)
    {
        // Called without a director, so the result depends on these three arguments and on no
        // stored state.
        EXPECT_EQ(FVertigyroMissionDirector::GetCategoryEventType(Case.Category, Case.Tier, Case.Draw), Case.Expected)
            << "category " << Case.Category << ", tier " << Case.Tier << ", draw " << Case.Draw;
    }
}

TEST(MissionScheduler, StartingACategoryDrawsFirstEvenWhenItOffersNothing)
{
    FScheduling Run;
    // A copy shares the seed, so one draw on it gives the seed that the real director should end
    // with.
    FVertigyroMissionDirector Probe = Run.Director;
    Probe.DrawRandom();
    EXPECT_EQ(Run.Director.StartEventOfCategory(9), -1);
    // Equal seeds mean exactly one draw was made, even though category 9 has no types. Skipping it
    // would shift every later random result.
    EXPECT_EQ(Run.Director.Seed, Probe.Seed);
}

TEST(MissionScheduler, ScheduleEventNowIgnoresTheCountdownAndTheHangar)
{
    FScheduling Run;
    Run.SetWeights({0, 0, 0, 0, 0, 0, 1});
    Run.Host.bHangarMenuOpen = true;
    Run.Host.BuildingCodes.assign(128 * 128, 113); // houses everywhere: people to carry
    Run.Host.EventPerson.Default = {true};
    // With this flag off the scheduler would keep the stale roll below, so a successful start
    // shows that a new roll was forced.
    Run.Director.bRerollCategory = 0;
    Run.Director.CategoryRoll = 99; // a stale roll that would start nothing

    EXPECT_TRUE(Run.Director.ScheduleEventNow());
    EXPECT_EQ(Run.Director.RunningEventCount, 1);
    // A forced start also restarts the countdown at its full length, so a regular event doesn't
    // follow straight away.
    EXPECT_EQ(Run.Director.ScheduleTimer, Interval);

    // With nobody to carry the placement fails, and the caller is told so.
    Run.Host.EventPerson.Default = {false};
    EXPECT_FALSE(Run.Director.ScheduleEventNow());
}
