/*
 * Plants events with chosen counters in a mission director, runs its completion check, and
 * compares points, money, timers, tiles and the calls logged by a recording host. A fixture gives
 * each run the same nag period, frame time and starting totals, so an expected value is a start
 * value plus or minus one effect. Most checks go through a table with one CheckEventCompletion
 * call per row; the other tests call it over many ticks, push timers to their integer limits, or
 * end a jam by id. Checks read the event back from its slot in Events, where an ended event stays
 * readable with bActive cleared.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Fixtures/Missions/MissionDirectorOnHost.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"
#include "Missions/Director/VertigyroRiotTraceClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
namespace Type = EVertigyroMissionEventType;
namespace State = EVertigyroMissionEventState;
namespace Kind = EVertigyroMissionMessageKind;

using FCalls = std::vector<std::string>;
using E = FVertigyroMissionEvent;
// The expected call strings below spell this id out as a literal 4, so changing it means changing
// them too.
constexpr int32 Id = 4;
// Expected totals are written relative to the starting values; a nag that costs 10 leaves 990.
constexpr int32 StartPoints = 1000;
constexpr int32 StartMoney = 1000;
// Seconds in 16.16 fixed point: 75 x 65536 = 4915200. Event timers use the same unit.
constexpr int32 Nag = 75 << 16;
// 65536 / 60 is 1092.27 and the fraction is dropped, so a simulated second adds up to 65520,
// slightly less than 65536.
constexpr int32 Step = 1092; // the smoothed frame time of the test ticks, 1/60 s
constexpr int32 Max32 = std::numeric_limits<int32>::max();

// Prepares a director for direct calls to CheckEventCompletion. Tick normally works out the nag
// period and the smoothed frame time, so without it both must be set by hand.
struct FCompletion : TMissionDirectorOnHost<>
{
    FCompletion()
    {
        Director.NagPeriod = Nag;
        // Each completion check ages an event by this amount, which makes the timer after one call
        // exactly predictable.
        Director.SmoothedDeltaTime = Step;
        Director.Points = StartPoints;
        Director.Money = StartMoney;
    }
};
} // namespace

// Runs each row on its own director for a single completion check. A row therefore shows one step
// of ageing followed by at most one outcome: a nag, a payment, an expiry or nothing.
TEST(MissionEventCompletion, EventsAgeNagCompleteAndPay)
{
    using FSetUp = std::function<void(E&, FRecordingMissionHost&)>;
    // The defaults describe a running event that stays active, earns nothing and keeps both its
    // positions, so a row names only what differs from that.
    struct FCase
    {
        const char* Label;
        int32 Flags;
        int32 EventState = State::Running;
        // Runs after the positions are filled in and before the check, and may change the host as
        // well as the event.
        FSetUp SetUp = [](E&, FRecordingMissionHost&) {};
        // Kept apart from bAwarded because an event can end without being paid: an expired or
        // cancelled jam leaves the list but posts no Ended message.
        bool bEnded = false;
        // An award may still be worth nothing, as with the UFO row, where the message is posted
        // and both totals stay at 1000.
        bool bAwarded = false; // an Ended message
        int32 Points = StartPoints;
        int32 Money = StartMoney;
        // Zero is a real expectation here, for a timer reset by a nag or held at its start, so the
        // "not checked" mark has to be negative.
        int32 ElapsedAfter = -1; // -1: not checked
        // 20 is the tile given to every event before the check; -1 is what the director writes
        // once nobody is left to collect there.
        int32 TileXAfter = 20;
        // Same idea for the pick-up point, which transport events drop in place of the tile.
        int32 PickupXAfter = 30;
        // Other calls may be logged as well without failing the row. ReleaseEventVehicles is the
        // exception: a row that doesn't list it requires its absence.
        FCalls Calls = {}; // each among the host's calls
    };
    // Most completed rows rest on counters adding up to a total: the rescue has 2 delivered + 1
    // dead = 3 victims, the jam 2 unjammed + 1 burned = 3 cars, the fire 3 doused + 2 burned out =
    // 5 flames, the riot 10 dispersed + 6 calmed = 16. Nag rows start the timer at exactly Nag, so
    // one more Step takes it past the period, costs points and resets it to 0. Jam rows use
    // 5898240, which is 90 << 16: starting Step below it lands on the limit and stays, one unit
    // more expires.
    const FCase Cases[] = {
        {.Label = "rescue: two delivered and one dead of three",
         .Flags = Type::RooftopRescue,
         .SetUp = [](E& Ev, FRecordingMissionHost&)
         { Ev.Victims = 3, Ev.Rescued = 2, Ev.Casualties = 1, Ev.PickedUp = 2; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 100,
         .Money = StartMoney + 200,
         .TileXAfter = -1},
        {.Label = "rescue: everyone aboard, nobody delivered, no nag",
         .Flags = Type::RooftopRescue,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.Victims = 2, Ev.PickedUp = 2, Ev.ElapsedSeconds = Nag; },
         .ElapsedAfter = Nag + Step,
         .TileXAfter = -1},
        {.Label = "rescue: waiting past the nag period",
         .Flags = Type::RooftopRescue,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.Victims = 2, Ev.PickedUp = 1, Ev.ElapsedSeconds = Nag; },
         .Points = StartPoints - 10,
         .ElapsedAfter = 0,
         .Calls = {"PostMessage(8, 4, 947, -10, 0)"}},
        {.Label = "medevac: everyone aboard drops the tile",
         .Flags = Type::MedEvac,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.Patients = 2, Ev.PickedUp = 1, Ev.Casualties = 1; },
         .TileXAfter = -1},
        {.Label = "medevac: delivered",
         .Flags = Type::MedEvac,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.Patients = 1, Ev.PickedUp = 1, Ev.Medevaced = 1; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 100,
         .Money = StartMoney + 200,
         .TileXAfter = -1},
        {.Label = "transport: waiting fares nag",
         .Flags = Type::Transport,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.Passengers = 2, Ev.ElapsedSeconds = Nag; },
         .Points = StartPoints - 10,
         .ElapsedAfter = 0,
         .Calls = {"PostMessage(8, 4, 950, -10, 0)"}},
        {.Label = "transport: one aboard and one lost drop the pick-up",
         .Flags = Type::Transport,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.Passengers = 2, Ev.PickedUp = 1, Ev.PassengersLost = 1; },
         .PickupXAfter = -1},
        {.Label = "robber loose past the nag period",
         .Flags = Type::Robber,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CriminalCount = 1, Ev.ElapsedSeconds = Nag; },
         .Points = StartPoints - 10,
         .ElapsedAfter = 0,
         .Calls = {"PostMessage(8, 4, 948, -10, 0)"}},
        {.Label = "arsonist loose",
         .Flags = Type::Arsonist,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CriminalCount = 1, Ev.ElapsedSeconds = Nag; },
         .Points = StartPoints - 10,
         .ElapsedAfter = 0,
         .Calls = {"PostMessage(8, 4, 949, -10, 0)"}},
        {.Label = "mugger loose",
         .Flags = Type::Mugger,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CriminalCount = 1, Ev.ElapsedSeconds = Nag; },
         .Points = StartPoints - 10,
         .ElapsedAfter = 0,
         .Calls = {"PostMessage(8, 4, 946, -10, 0)"}},
        {.Label = "robber: the piloted helicopter close by pauses the timer",
         .Flags = Type::Robber,
         .SetUp =
             [](E& Ev, FRecordingMissionHost& Host)
         {
             // The timer already stands at Nag, so a single step would set off the nag. Finding it
             // unchanged with no points lost shows that the pause comes before both ageing and
             // nagging.
             Ev.CriminalCount = 1, Ev.ElapsedSeconds = Nag;
             // Distances are from the event's tile 20, 20. The longer axis is doubled and the
             // shorter added: 4 across and 2 down give 10.
             Host.PawnTile = {true, 24, 22}; // 2 + 2 x 4 = 10
         },
         .ElapsedAfter = Nag},
        {.Label = "robber: paused at 12 tiles",
         .Flags = Type::Robber,
         .SetUp =
             [](E& Ev, FRecordingMissionHost& Host)
         {
             // The timer is left at 0, so a paused event reads 0 afterwards and an ageing one
             // reads Step.
             Ev.CriminalCount = 1;
             // 4 on each axis makes 12, the largest distance at which the timer still pauses.
             Host.PawnTile = {true, 24, 16}; // 4 + 2 x 4
         },
         .ElapsedAfter = 0},
        {.Label = "robber: not paused at 13 tiles",
         .Flags = Type::Robber,
         .SetUp =
             [](E& Ev, FRecordingMissionHost& Host)
         {
             // Same start as the row at 12, so only the position of the helicopter can account for
             // a different result.
             Ev.CriminalCount = 1;
             // Here the longer axis is the vertical one, 6 against 1, giving 13. Together with the
             // row at 10 this shows that the doubling follows the longer axis and not a fixed one.
             Host.PawnTile = {true, 21, 26}; // 1 + 2 x 6
         },
         .ElapsedAfter = Step},
        {.Label = "robber: walking close by does not pause",
         .Flags = Type::Robber,
         .SetUp =
             [](E& Ev, FRecordingMissionHost& Host)
         {
             Ev.CriminalCount = 1;
             // The pawn stands on the event's own tile, distance 0, so being on foot is the one
             // thing left that can keep the timer running.
             Host.PawnTile = {true, 20, 20};
             Host.bPlayerOnFoot = true;
         },
         .ElapsedAfter = Step},
        {.Label = "robber: no pawn tile, no pause",
         .Flags = Type::Robber,
         .SetUp =
             [](E& Ev, FRecordingMissionHost& Host)
         {
             Ev.CriminalCount = 1;
             // The coordinates would be close enough; the false flag marks them as no answer, and
             // they must not be used.
             Host.PawnTile = {false, 20, 20};
         },
         .ElapsedAfter = Step},
        {.Label = "robber caught",
         .Flags = Type::Robber,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CriminalCount = 1, Ev.Caught = 1; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 300,
         .Money = StartMoney + 500},
        {.Label = "burglar caught",
         .Flags = Type::Burglar,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CriminalCount = 1, Ev.Caught = 1; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 300,
         .Money = StartMoney + 500},
        {.Label = "burglar killed",
         .Flags = Type::Burglar,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CriminalCount = 1, Ev.Casualties = 1; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 300,
         .Money = StartMoney + 500},
        {.Label = "burglar without a catch never completes, and nags",
         .Flags = Type::Burglar,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CriminalCount = 0, Ev.ElapsedSeconds = Nag; },
         .Points = StartPoints - 10,
         .ElapsedAfter = 0,
         .Calls = {"PostMessage(8, 4, 948, -10, 0)"}},
        {.Label = "pending jam of two expires after 90 s",
         .Flags = Type::TrafficJam,
         .EventState = State::Pending,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.JamCars = 2, Ev.ElapsedSeconds = 5898240 - Step + 1; },
         .bEnded = true,
         .Calls = {"ReleaseEventVehicles(4)"}},
        {.Label = "pending jam at 90 s exactly stays",
         .Flags = Type::TrafficJam,
         .EventState = State::Pending,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.JamCars = 2, Ev.ElapsedSeconds = 5898240 - Step; }},
        {.Label = "jam of three unjammed: full award",
         .Flags = Type::TrafficJam,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.JamCars = 3, Ev.CarsUnjammed = 2, Ev.VehiclesBurned = 1; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 50,
         .Money = StartMoney + 100,
         .Calls = {"QueueSound(101, 150)"}},
        {.Label = "pending jam unjammed: half",
         .Flags = Type::TrafficJam,
         .EventState = State::Pending,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.JamCars = 2, Ev.CarsUnjammed = 2; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 25,
         .Money = StartMoney + 50},
        {.Label = "a formed jam is not paid before its cars are free",
         .Flags = Type::TrafficJam,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.JamCars = 3, Ev.CarsUnjammed = 2; }},
        {.Label = "jam without cars is not met", .Flags = Type::TrafficJam, .SetUp = [](E&, FRecordingMissionHost&) {}},
        {.Label = "a formed jam expires 90 s after forming",
         .Flags = Type::TrafficJam,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.JamCars = 3, Ev.ElapsedSeconds = 5898240; },
         .bEnded = true,
         .Calls = {"ReleaseEventVehicles(4)"}},
        {.Label = "cancelled jam releases its cars unpaid",
         .Flags = Type::TrafficJam,
         .EventState = State::Cancelled,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.JamCars = 2; },
         .bEnded = true,
         .Calls = {"ReleaseEventVehicles(4)"}},
        {.Label = "cancelled fire ends unpaid",
         .Flags = Type::BuildingFire,
         .EventState = State::Cancelled,
         .bEnded = true},
        {.Label = "finished by notice: paid whatever the counters",
         .Flags = Type::MedEvac,
         .EventState = State::Finished,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.Patients = 3, Ev.Medevaced = 1; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 100,
         .Money = StartMoney + 200},
        {.Label = "pending plane crash waits", .Flags = Type::PlaneCrash, .EventState = State::Pending},
        {.Label = "a running plane crash without other bits completes unpaid",
         .Flags = Type::PlaneCrash,
         .bEnded = true,
         .bAwarded = true,
         .Calls = {"QueueSound(96, 150)"}},
        {.Label = "UFO completes at once unpaid", .Flags = Type::Ufo, .bEnded = true, .bAwarded = true},
        {.Label = "building fire: flames out",
         .Flags = Type::BuildingFire,
         .SetUp = [](E& Ev, FRecordingMissionHost&)
         { Ev.FlamesStarted = 5, Ev.FlamesDoused = 3, Ev.FlamesBurnedOut = 2; },
         .bEnded = true,
         .bAwarded = true,
         .Points = StartPoints + 50},
        {.Label = "building fire with debris still burning",
         .Flags = Type::BuildingFire | Type::Debris,
         .SetUp =
             [](E& Ev, FRecordingMissionHost&)
         {
             // The flames are settled, 1 doused of 1 started, which would end a fire without the
             // debris bit.
             Ev.FlamesStarted = 1, Ev.FlamesDoused = 1;
             // 1 doused + 1 cleared leaves one of 3 pieces. An event with both bits needs both
             // parts settled, so it stays open and unpaid.
             Ev.DebrisTotal = 3, Ev.DebrisDoused = 1, Ev.DebrisCleared = 1;
         }},
        {.Label = "car fire doused",
         .Flags = Type::CarFireEvent,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.CarsBurning = 1, Ev.VehiclesDoused = 1; },
         .bEnded = true,
         .bAwarded = true},
        {.Label = "riot of 16 after 7 nag periods: no riot award",
         .Flags = Type::Riot,
         .SetUp = [](E& Ev, FRecordingMissionHost&)
         { Ev.RiotSize = 16, Ev.Dispersed = 10, Ev.Calmed = 6, Ev.CriminalCount = 7; },
         .bEnded = true,
         .bAwarded = true,
         .Calls = {"QueueSound(96, 150)"}},
        {.Label = "running riot past the nag period: SOS",
         .Flags = Type::Riot,
         .SetUp = [](E& Ev, FRecordingMissionHost&) { Ev.RiotSize = 16, Ev.Dispersed = 15, Ev.ElapsedSeconds = Nag; },
         .Points = StartPoints - 20,
         .ElapsedAfter = 0,
         .Calls = {"PostMessage(8, 4, 947, -20, 0)"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        // A fresh director and host for each row keeps points, counts and logged calls from
        // leaking into the next one.
        FCompletion Run;
        // The first event added takes slot 0, which is where the results are read below.
        E& Event = AddTestEvent(Run.Director, Id, Case.Flags, Case.EventState);
        // The tile and the pick-up point get different values, so a row can tell which of the two
        // was set to -1.
        Event.TileX = 20;
        Event.TileY = 20;
        Event.PickupX = 30;
        Event.PickupY = 30;
        // Has to follow the common values above, otherwise they would overwrite what a row sets.
        Case.SetUp(Event, Run.Host);

        // Called once only: a second call would add another Step and could nag or expire a row
        // meant to sit on its limit.
        Run.Director.CheckEventCompletion();

        const E& After = Run.Director.Events[0];
        EXPECT_EQ(!After.bActive, Case.bEnded);
        // The two counts are summed because rows start as running, pending, cancelled or finished.
        // An ended event must leave whichever count held it, and a kept one must be counted once.
        EXPECT_EQ(Run.Director.RunningEventCount + Run.Director.PendingEventCount, Case.bEnded ? 0 : 1);
        // Counts messages instead of testing for one, so a double award would fail too.
        EXPECT_EQ(Run.MessagesOfKind(Kind::Ended), Case.bAwarded ? 1 : 0);
        EXPECT_EQ(Run.Director.Points, Case.Points);
        EXPECT_EQ(Run.Director.Money, Case.Money);
        if (Case.ElapsedAfter >= 0)
        {
            EXPECT_EQ(After.ElapsedSeconds, Case.ElapsedAfter);
        }
        EXPECT_EQ(After.TileX, Case.TileXAfter);
        EXPECT_EQ(After.PickupX, Case.PickupXAfter);
        for (const std::string& Call : Case.Calls)
        {
            EXPECT_TRUE(Run.Called(Call)) << Call;
        }
        // A jam that completes by its counters is paid without this call, while one that expires
        // or is cancelled makes it. This catches a release in any row that doesn't expect one.
        if (std::find(Case.Calls.begin(), Case.Calls.end(), "ReleaseEventVehicles(4)") == Case.Calls.end())
        {
            EXPECT_FALSE(Run.Called("ReleaseEventVehicles(4)"));
        }
    }
}

// Covers two side jobs of a running riot: refreshing its tile from the host at intervals, and
// staying registered in the riot trace clock until it is met.
TEST(MissionEventCompletion, ARiotLooksForItsCentreEveryThirteenTicksAndLeavesTheTraceClockWhenMet)
{
    FCompletion Run;
    // The answer differs from the event's own tile, so a copied centre can be recognised.
    Run.Host.RiotCentre.Default = {true, 33, 44};
    E& Event = AddTestEvent(Run.Director, Id, Type::Riot);
    // Nobody is dispersed or calmed yet, so the riot stays open. 30 ticks add only 32760 to its
    // timer, far below the nag period.
    Event.RiotSize = 16;
    // The registration is made by hand here; the completion check is expected only to remove it.
    EnterRiotTraceEvent(Id);

    std::vector<int32> CentreTicks;
    for (int32 Tick = 0; Tick < 30; ++Tick)
    {
        // Cleared each time round, so a call found afterwards belongs to this tick and not an
        // earlier one.
        Run.Host.ClearLog();
        Run.Director.CheckEventCompletion();
        // Matches only the start of the call, since its remaining arguments don't matter to this
        // test.
        if (Run.CalledStartingWith("FindRiotCentre(4,"))
        {
            CentreTicks.push_back(Tick);
        }
    }
    // Tick 0 makes no search. The third would fall on tick 39, beyond the 30 run here.
    EXPECT_EQ(CentreTicks, (std::vector<int32>{13, 26}));
    EXPECT_EQ(Run.Director.Events[0].TileX, 33);
    // Looking for the centre must not drop the riot from the clock while it is still running.
    EXPECT_TRUE(FindRiotTraceEvent(Id).has_value());

    // 16 dispersed of 16 meets the riot on the next check.
    Run.Director.Events[0].Dispersed = 16;
    Run.Director.CheckEventCompletion();
    EXPECT_FALSE(Run.Director.Events[0].bActive);
    // An entry left behind would keep referring to an event that has ended.
    EXPECT_FALSE(FindRiotTraceEvent(Id).has_value());
}

// Shows that a nag restarts the timer from 0, so nags keep coming at equal intervals for as long
// as the robber is loose.
TEST(MissionEventCompletion, ARobberNagsEveryNagPeriodUntilCaught)
{
    FCompletion Run;
    E& Event = AddTestEvent(Run.Director, Id, Type::Robber);
    Event.CriminalCount = 1;
    std::vector<int32> NagTicks;
    // 9600 ticks leave room for two nags, at 4502 and 9004; a third would need 13506.
    for (int32 Tick = 1; Tick <= 60 * 160; ++Tick)
    {
        // Without this the first nag would stay in the log and every later tick would count as
        // one.
        Run.Host.ClearLog();
        Run.Director.CheckEventCompletion();
        if (Run.Called("PostMessage(8, 4, 948, -10, 0)"))
        {
            NagTicks.push_back(Tick);
        }
    }
    // Past 75 s: the first tick whose sum exceeds 75 << 16, then as long again.
    const int32 Period = (Nag / Step) + 1;
    // Nag / Step is 4501, and 4501 steps make 4915092, still 108 short of 4915200. One more passes
    // it, so the period is 4502 ticks.
    EXPECT_EQ(NagTicks, (std::vector<int32>{Period, 2 * Period}));
    EXPECT_EQ(Run.Director.Points, StartPoints - 20);

    // Many nags don't stop a catch from completing the event.
    Run.Director.Events[0].Caught = 1;
    Run.Director.CheckEventCompletion();
    EXPECT_FALSE(Run.Director.Events[0].bActive);
}

// Timers and counts read from a save can hold any 32-bit value, so the sums on them must stop at a
// limit instead of overflowing.
TEST(MissionEventCompletion, SavedTimersAtTheirLimitsHoldInsteadOfWrapping)
{
    FCompletion Run;
    E& Event = AddTestEvent(Run.Director, Id, Type::Robber);
    Event.CriminalCount = 1;
    // Only 10 below the maximum, so adding 1092 would wrap to a negative time.
    Event.ElapsedSeconds = Max32 - 10;
    Run.Director.NagPeriod = Max32; // nothing is past it
    Run.Director.CheckEventCompletion();
    EXPECT_EQ(Run.Director.Events[0].ElapsedSeconds, Max32);

    // Nearly the lowest value there is; any ordinary countdown step would wrap it to a large
    // positive one.
    Run.Director.ScheduleTimer = std::numeric_limits<int32>::min() + 5;
    // Subtracting this from the slot limit overflows 32 bits, and the result feeds the countdown
    // speed.
    Run.Director.RunningEventCount = std::numeric_limits<int32>::min();
    Run.Director.Tick(1.0f / 60.0f);
    // Whatever the inputs, the countdown rests at its floor, one schedule interval below zero.
    EXPECT_EQ(Run.Director.ScheduleTimer, -(380 << 16));
}

// Ends a jam by event id without waiting for its counters, and refuses every id that isn't an
// active jam.
TEST(MissionEventCompletion, EndTrafficJamEventPaysOnlyAJam)
{
    FCompletion Run;
    // Still pending and none of its cars is free, so the completion check alone would not pay it
    // yet.
    AddTestEvent(Run.Director, Id, Type::TrafficJam, State::Pending).JamCars = 1;
    // Takes slot 1 and id 5, giving a valid id of the wrong type.
    AddTestEvent(Run.Director, Id + 1, Type::BuildingFire);

    // Three refusals: an event that is no jam, an id nobody has, and a negative id.
    EXPECT_FALSE(Run.Director.EndTrafficJamEvent(Id + 1));
    EXPECT_FALSE(Run.Director.EndTrafficJamEvent(99));
    EXPECT_FALSE(Run.Director.EndTrafficJamEvent(-1));
    // A refused call must leave the other event running.
    EXPECT_TRUE(Run.Director.Events[1].bActive);

    EXPECT_TRUE(Run.Director.EndTrafficJamEvent(Id));
    // Ending a jam this way both releases its vehicles and pays, unlike the completion check,
    // which does one or the other.
    EXPECT_TRUE(Run.Called("ReleaseEventVehicles(4)"));
    EXPECT_FALSE(Run.Director.Events[0].bActive);
    EXPECT_EQ(Run.Director.PendingEventCount, 0);
    // Half of the 50 points that a formed jam brings.
    EXPECT_EQ(Run.Director.Points, StartPoints + 25); // never formed: half
    // The event is no longer active, so a repeated call finds nothing and can't pay twice.
    EXPECT_FALSE(Run.Director.EndTrafficJamEvent(Id));
}
