/*
 * Checks how the mission director turns notices and finished events into counters, points, money,
 * messages and sounds. A notice goes through HandleNotice, or through ApplyNotice when it carries
 * coordinates, and changes both the event it names and the director's totals. AwardEvent later
 * pays an event from the counters those notices built up. The tables run each case on a new
 * director attached to a recording host and compare the recorded calls in order, so an extra or
 * misplaced call fails too. Two tests run with no host, where totals must still move but no random
 * draw may happen.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Math/MathUtility.h"
#include "Fixtures/Missions/MissionDirectorOnHost.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
namespace Type = EVertigyroMissionEventType;
namespace State = EVertigyroMissionEventState;
namespace Notice = EVertigyroMissionNotice;

using FCalls = std::vector<std::string>;
constexpr int32 EventId = 7;
// Small enough that the missile fine of 200 runs past zero and shows the floor, yet large enough
// that a fine of 20 leaves a visible remainder of 80.
constexpr int32 StartPoints = 100;
constexpr int32 StartMoney = 1000;
constexpr int32 Max32 = std::numeric_limits<int32>::max();

// Starts both totals above zero so that losses, and not only gains, can be seen in the results.
struct FDirectorOnHost : TMissionDirectorOnHost<>
{
    FDirectorOnHost()
    {
        Director.Points = StartPoints;
        Director.Money = StartMoney;
    }
};
} // namespace

// The host's call strings show the pattern of payment: message kind 8 carries a change in points
// and kind 9 a change in money, points first when both move. Sound 30 comes ahead of the messages
// for gains and is absent for pure losses.
TEST(MissionNotices, MoveCountersPayRewardsAndPostMessages)
{
    struct FCase
    {
        const char* Label;
        int32 Code;
        // Defaults describe a running building fire and one notice that changes nothing, so a case
        // lists only what differs from that. A case that leaves out Calls therefore demands
        // complete silence from the host.
        int32 Flags = Type::BuildingFire;
        int32 EventState = State::Running;
        // The notice's count argument has several meanings: a quantity for most codes, but the new
        // state itself for SetState.
        int32 Count = 1;
        // Set on the notice itself, this drops the payment while the counter still moves: four
        // first flames count as 4 but cost no points. The event's own flag below has the same
        // effect.
        bool bNoReward = false;
        bool bEventNoReward = false;
        // Differs from the stored event's id in one case. Event 99 does not exist, so event 7
        // keeps its counter at 0, yet the 50 is still paid and the message carries id 99.
        int32 NoticeEventId = EventId;
        // Pointer to the event counter under test; null means the case checks no counter.
        int32 FVertigyroMissionEvent::*Counter = nullptr;
        int32 CounterBefore = 0;
        int32 CounterAfter = 0;
        int32 Points = StartPoints;
        int32 Money = StartMoney;
        FCalls Calls = {};
        int32 FlagsAfter = -1; // -1: unchanged
        // 0 cannot serve as the "unchanged" marker here, because it is the value of the running
        // state and some cases expect exactly that.
        int32 StateAfter = -1;
        int32 Running = -1; // -1: as before
        int32 Pending = -1;
    };
    using E = FVertigyroMissionEvent;
    // Designated initialisers must follow the order in which FCase declares its fields. Some
    // amounts scale with the count and some do not: two doused flames pay 2 x 50 = 100, and
    // hurting three people costs 3 x 100 = 300 money but only a flat 100 points. A crash reported
    // with count 5 still costs 100 once. For a jam, only the step from 2 to 3 cars turns the
    // pending event into a running one and announces it; the fourth car just counts.
    const FCase Cases[] = {
        {.Label = "first flames of a new fire",
         .Code = Notice::FlameStarted,
         .Count = 4,
         .bNoReward = true,
         .Counter = &E::FlamesStarted,
         .CounterAfter = 4},
        {.Label = "spreading flame",
         .Code = Notice::FlameStarted,
         .Counter = &E::FlamesStarted,
         .CounterAfter = 1,
         .Points = 80,
         .Calls = {"PostMessage(8, 7, 930, -20, 0)"}},
        {.Label = "flames doused",
         .Code = Notice::FlameDoused,
         .Count = 2,
         .Counter = &E::FlamesDoused,
         .CounterAfter = 2,
         .Money = 1100,
         .Calls = {"PlaySound(30)", "PostMessage(9, 7, 931, 100, 0)"}},
        {.Label = "area destroyed pays nothing",
         .Code = Notice::AreaDestroyed,
         .Counter = &E::AreasDestroyed,
         .CounterAfter = 1},
        {.Label = "debris on a fire",
         .Code = Notice::DebrisAdded,
         .Count = 3,
         .Counter = &E::DebrisTotal,
         .CounterAfter = 3,
         .FlagsAfter = 0x9},
        {.Label = "debris on a robber",
         .Code = Notice::DebrisAdded,
         .Flags = Type::Robber,
         .Count = 3,
         .Counter = &E::DebrisTotal,
         .CounterAfter = 0},
        {.Label = "patient",
         .Code = Notice::PatientAdded,
         .Flags = Type::RooftopRescue,
         .Counter = &E::Patients,
         .CounterAfter = 1,
         .FlagsAfter = 0x80030},
        {.Label = "car unjammed chimes at 0",
         .Code = Notice::CarUnjammed,
         .Flags = Type::CarFireEvent,
         .Counter = &E::CarsUnjammed,
         .CounterAfter = 1,
         .Calls = {"PlaySound(30)"}},
        {.Label = "casualty of an event",
         .Code = Notice::Casualty,
         .Flags = Type::MedEvac,
         .Counter = &E::Casualties,
         .CounterAfter = 1},
        {.Label = "sos on a riot",
         .Code = Notice::Sos,
         .Flags = Type::Riot,
         .Counter = &E::CriminalCount,
         .CounterAfter = 1,
         .Points = 80,
         .Calls = {"PostMessage(8, 7, 947, -20, 0)"}},
        {.Label = "sos on a rescue",
         .Code = Notice::Sos,
         .Flags = Type::BoatRescue,
         .Counter = &E::CriminalCount,
         .CounterAfter = 0,
         .Points = 90,
         .Calls = {"PostMessage(8, 7, 947, -10, 0)"}},
        {.Label = "ufo",
         .Code = Notice::UfoShotDown,
         .Flags = Type::Ufo,
         .Points = 1100,
         .Money = 3000,
         .Calls = {"PlaySound(30)", "PlaySound(33)", "PostMessage(8, 7, 945, 1000, 0)",
                   "PostMessage(9, 7, 945, 2000, 0)"}},
        {.Label = "crash ignores count",
         .Code = Notice::CopterCrashed,
         .Count = 5,
         .Points = 0,
         .Calls = {"PostMessage(8, 7, 953, -100, 0)"}},
        {.Label = "hurt a person",
         .Code = Notice::PersonHurt,
         .Count = 3,
         .Points = 0,
         .Money = 700,
         .Calls = {"PostMessage(8, 7, 954, -100, 0)", "PostMessage(9, 7, 954, -300, 0)"}},
        {.Label = "pending event earns nothing",
         .Code = Notice::FlameDoused,
         .Flags = Type::PlaneCrash,
         .EventState = State::Pending,
         .Counter = &E::FlamesDoused,
         .CounterAfter = 1},
        {.Label = "no-reward event earns nothing",
         .Code = Notice::PersonRescued,
         .bEventNoReward = true,
         .Counter = &E::Rescued,
         .CounterAfter = 1},
        {.Label = "missing event still pays",
         .Code = Notice::FlameDoused,
         .NoticeEventId = 99,
         .Counter = &E::FlamesDoused,
         .CounterAfter = 0,
         .Money = 1050,
         .Calls = {"PlaySound(30)", "PostMessage(9, 99, 931, 50, 0)"}},
        {.Label = "unknown code", .Code = 54},
        {.Label = "set state pending",
         .Code = Notice::SetState,
         .Count = State::Pending,
         .StateAfter = 2,
         .Running = 0,
         .Pending = 1},
        {.Label = "set state finished",
         .Code = Notice::SetState,
         .Count = State::Finished,
         .StateAfter = 8,
         .Running = 1,
         .Pending = 0},
        {.Label = "pending set running",
         .Code = Notice::SetState,
         .EventState = State::Pending,
         .Count = State::Running,
         .StateAfter = 0,
         .Running = 1,
         .Pending = 0},
        {.Label = "third car forms the jam",
         .Code = Notice::JamCarAdded,
         .Flags = Type::TrafficJam,
         .EventState = State::Pending,
         .Counter = &E::JamCars,
         .CounterBefore = 2,
         .CounterAfter = 3,
         // Announced again; the general stream's first R (0) picks the plain closing.
         .Calls = {"PostMessage(5, 7, 585, 0, 0)", "QueueSound(47, 150)", "QueueSound(61, 50)", "QueueSound(88, 50)"},
         .StateAfter = 0,
         .Running = 1,
         .Pending = 0},
        {.Label = "second car",
         .Code = Notice::JamCarAdded,
         .Flags = Type::TrafficJam,
         .EventState = State::Pending,
         .Counter = &E::JamCars,
         .CounterBefore = 1,
         .CounterAfter = 2,
         .StateAfter = 2},
        {.Label = "fourth car",
         .Code = Notice::JamCarAdded,
         .Flags = Type::TrafficJam,
         .Counter = &E::JamCars,
         .CounterBefore = 3,
         .CounterAfter = 4,
         .StateAfter = 0},
        {.Label = "points stop at 0",
         .Code = Notice::MissileDamage,
         .Points = 0,
         .Money = 800,
         .Calls = {"PostMessage(8, 7, 960, -200, 0)", "PostMessage(9, 7, 960, -200, 0)"}},
        {.Label = "absurd count saturates",
         .Code = Notice::FlameDoused,
         .Count = Max32,
         .Counter = &E::FlamesDoused,
         .CounterBefore = 5,
         .CounterAfter = Max32,
         .Money = Max32,
         .Calls = {"PlaySound(30)", "PostMessage(9, 7, 931, 2147483647, 0)"}},
        {.Label = "rioter dispersed",
         .Code = Notice::RioterDispersed,
         .Flags = Type::Riot,
         .Count = 2,
         .Counter = &E::Dispersed,
         .CounterAfter = 2,
         .Points = 120,
         .Money = 1020,
         .Calls = {"PlaySound(30)", "PostMessage(8, 7, 961, 20, 0)", "PostMessage(9, 7, 961, 20, 0)"}},
    };
    for (const FCase& Case : Cases)
    {
        FDirectorOnHost Fixture;
        // Reseeds the engine's general stream for each case, because the jam announcement takes
        // its closing word from it. Without this the expected sounds would depend on which cases
        // ran before.
        FMath::RandInit(1);
        FVertigyroMissionDirector& Director = Fixture.Director;
        // The reference is read again after the notice, so the director must keep the event in the
        // same place while handling it.
        FVertigyroMissionEvent& Event = AddTestEvent(Director, EventId, Case.Flags, Case.EventState);
        Event.bNoReward = Case.bEventNoReward;
        if (Case.Counter != nullptr)
        {
            // Set before the notice so that a case can start just below a threshold or close to
            // overflow: 5 plus the largest int32 must stay at the largest int32 instead of
            // wrapping.
            Event.*Case.Counter = Case.CounterBefore;
        }
        // Taken after the event was added, so the baseline already includes it.
        const int32 RunningBefore = Director.RunningEventCount;
        const int32 PendingBefore = Director.PendingEventCount;

        Director.HandleNotice(Case.Code, Case.NoticeEventId, Case.Count, Case.bNoReward);

        if (Case.Counter != nullptr)
        {
            EXPECT_EQ(Event.*Case.Counter, Case.CounterAfter) << Case.Label;
        }
        // Points stop at 0, but the message still reports the full change: the missile case goes
        // from 100 to 0 while its message says -200.
        EXPECT_EQ(Director.Points, Case.Points) << Case.Label;
        EXPECT_EQ(Director.Money, Case.Money) << Case.Label;
        EXPECT_EQ(Fixture.Host.Calls, Case.Calls) << Case.Label;
        EXPECT_EQ(Event.TypeFlags, Case.FlagsAfter < 0 ? Case.Flags : Case.FlagsAfter) << Case.Label;
        EXPECT_EQ(Event.State, Case.StateAfter < 0 ? Case.EventState : Case.StateAfter) << Case.Label;
        // A finished event still counts as running: that case expects a running count of 1,
        // whereas switching to pending moves the event from one count to the other.
        EXPECT_EQ(Director.RunningEventCount, Case.Running < 0 ? RunningBefore : Case.Running) << Case.Label;
        EXPECT_EQ(Director.PendingEventCount, Case.Pending < 0 ? PendingBefore : Case.Pending) << Case.Label;
    }
}

TEST(MissionNotices, MessagesCarryTheEventAndTilesComeFromTheRecord)
{
    FDirectorOnHost Fixture;
    FVertigyroMissionEvent& Event = AddTestEvent(Fixture.Director, EventId, Type::BuildingFire);
    Event.Name = "Building Fire #0";
    Event.TileX = 5;
    Event.TileY = 6;
    Event.TargetX = 9;

    // HandleNotice has no parameters for coordinates, so a tile or target sent this way overwrites
    // the old values with 0. Real positions have to go through ApplyNotice.
    Fixture.Director.HandleNotice(Notice::SetTile, EventId, 0, false);
    Fixture.Director.HandleNotice(Notice::SetTarget, EventId, 0, false);
    EXPECT_EQ((std::array<int32, 4>{Event.TileX, Event.TileY, Event.TargetX, Event.TargetY}),
              (std::array<int32, 4>{0, 0, 0, 0}));

    FVertigyroMissionNotice Full;
    // The full record carries X and Y, which end up unchanged in the event's pickup tile.
    Full.Code = Notice::SetPickup;
    Full.EventId = EventId;
    Full.X = 12;
    Full.Y = 34;
    Fixture.Director.ApplyNotice(Full);
    EXPECT_EQ(Event.PickupX, 12);
    EXPECT_EQ(Event.PickupY, 34);

    Fixture.Director.HandleNotice(Notice::FlameStarted, EventId, 1, false);
    // Exactly one message also proves that the three position notices before it posted none. The
    // assert stops the test before the index below could read an empty list.
    ASSERT_EQ(Fixture.Host.Messages.size(), 1u);
    const FVertigyroMissionMessage& Message = Fixture.Host.Messages[0];
    EXPECT_EQ(Message.EventName, "Building Fire #0");
    EXPECT_EQ(Message.EventFlags, Type::BuildingFire);
    // A spreading flame costs 20 points, and that loss marks the message as negative.
    EXPECT_TRUE(Message.bNegative);

    // For the bonus notices the count is the amount to store on the event.
    Fixture.Director.HandleNotice(Notice::SetBonusPoints, EventId, 400, false);
    Fixture.Director.HandleNotice(Notice::SetBonusCash, EventId, 600, false);
    EXPECT_EQ(Event.BonusPoints, 400);
    EXPECT_EQ(Event.BonusCash, 600);
}

TEST(MissionNotices, WithoutAHostRewardsStillCount)
{
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 1);
    // Two cars are already jammed, so the single JamCarAdded below is the third and must start the
    // event even though nobody can be told about it.
    AddTestEvent(Director, EventId, Type::TrafficJam, State::Pending).JamCars = 2;
    // Id -1 matches no event, yet the flame is paid: money goes from 0 to 50.
    Director.HandleNotice(Notice::FlameDoused, -1, 1, false);
    Director.HandleNotice(Notice::JamCarAdded, EventId, 1, false);
    EXPECT_EQ(Director.Money, 50);
    EXPECT_EQ(Director.RunningEventCount, 1);
    EXPECT_EQ(Director.Seed, 1u); // no host, no draw
}

// The size of the points award decides the sounds. Above 0, a word chosen by event type is
// followed by a closing word; at 0 or below, sound 96 plays alone. One message of kind 6 then
// carries both amounts, even when both are 0.
TEST(MissionAward, PaysTheEventByItsRows)
{
    struct FCase
    {
        const char* Label;
        int32 Flags;
        int32 EventState = State::Running;
        // Fills in the counters that earlier notices would have left on the event. The lambdas
        // capture nothing, so they convert to a plain function pointer; null leaves the event as
        // added.
        void (*Prepare)(FVertigyroMissionEvent&) = nullptr;
        int32 PointsAwarded = 0;
        int32 MoneyAwarded = 0;
        FCalls Calls = {};
        // An explicit value is needed where the total hits a limit, because the default sum would
        // then be wrong or overflow.
        int32 PointsAfter = -1; // -1: StartPoints + PointsAwarded
    };
    // Entries are positional, so reordering the fields of FCase would silently change what the
    // numbers mean. The pending jam still earns 25 and 50: unlike a notice, an award is not
    // withheld from a pending event.
    const FCase Cases[] = {
        {"four saved buildings",
         Type::BuildingFire,
         State::Running,
         [](FVertigyroMissionEvent& E)
         {
             // Even with a bonus of 100 the award is -150. Starting from 100 points that would
             // give -50, so the total is expected to stop at 0.
             E.BuildingsIgnited = 4;
             E.AreasSaved = 4;
             E.BonusPoints = 100;
         },
         -150,
         0,
         {"QueueSound(96, 150)", "PostMessage(6, 7, 577, -150, 0)"},
         0},
        {"one saved building",
         Type::BuildingFire,
         State::Running,
         [](FVertigyroMissionEvent& E)
         {
             // Here the award comes out exactly equal to the two bonuses, 300 points and 450
             // money.
             E.BuildingsIgnited = 1;
             E.AreasSaved = 1;
             E.BonusPoints = 300;
             E.BonusCash = 450;
         },
         300,
         450,
         {"QueueSound(95, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 577, 300, 450)"}},
        {"rooftop rescue",
         Type::RooftopRescue,
         State::Running,
         [](FVertigyroMissionEvent& E) { E.Rescued = 1; },
         100,
         200,
         {"QueueSound(103, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 572, 100, 200)"}},
        {"boat rescue",
         Type::BoatRescue,
         State::Running,
         [](FVertigyroMissionEvent& E)
         {
             E.Rescued = 1;
             E.PickedUp = 4;
         },
         200,
         400,
         {"QueueSound(104, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 573, 200, 400)"}},
        {"train rescue counts pick-ups whole",
         Type::TrainRescue,
         State::Running,
         [](FVertigyroMissionEvent& E)
         {
             // With the same single rescue, one pick-up here yields 300 and 600, more than the 200
             // and 400 that four pick-ups yield in the boat case.
             E.Rescued = 1;
             E.PickedUp = 1;
         },
         300,
         600,
         {"QueueSound(103, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 573, 300, 600)"}},
        {"riot at 6 nag periods",
         Type::Riot,
         State::Running,
         [](FVertigyroMissionEvent& E) { E.CriminalCount = 6; },
         0,
         0,
         {"QueueSound(96, 150)", "PostMessage(6, 7, 571, 0, 0)"}},
        {"riot at 3 nag periods",
         Type::Riot,
         State::Running,
         [](FVertigyroMissionEvent& E) { E.CriminalCount = 3; },
         252,
         362,
         {"QueueSound(102, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 571, 252, 362)"}},
        {"jam that never formed",
         Type::TrafficJam,
         State::Pending,
         nullptr,
         25,
         50,
         {"QueueSound(101, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 585, 25, 50)"}},
        {"car fire with debris",
         Type::CarFireEvent,
         State::Running,
         [](FVertigyroMissionEvent& E)
         {
             E.DebrisDoused = 2;
             E.DebrisBurnedOut = 1;
             E.CarsUnjammed = 1;
         },
         100,
         150,
         {"QueueSound(95, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 584, 100, 150)"}},
        {"medevac with a death keeps the money",
         Type::MedEvac,
         State::Running,
         [](FVertigyroMissionEvent& E) { E.Casualties = 1; },
         -100,
         0,
         {"QueueSound(96, 150)", "PostMessage(6, 7, 575, -100, 0)"},
         0},
        {"transport",
         Type::Transport,
         State::Running,
         [](FVertigyroMissionEvent& E)
         {
             E.PickedUp = 8;
             E.Transported = 1;
             E.PassengersLost = 1;
         },
         100,
         200,
         {"QueueSound(97, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 576, 100, 200)"}},
        {"crime with a speeder",
         Type::Mugger | Type::Speeder,
         State::Running,
         nullptr,
         400,
         700,
         {"QueueSound(99, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 582, 400, 700)"}},
        {"no-reward event",
         Type::Robber,
         State::Running,
         [](FVertigyroMissionEvent& E) { E.bNoReward = true; },
         0,
         0,
         {"QueueSound(96, 150)", "PostMessage(6, 7, 583, 0, 0)"}},
        {"absurd counters hold",
         Type::Debris | Type::MedEvac,
         State::Running,
         [](FVertigyroMissionEvent& E)
         {
             // Extreme counters of both signs must saturate rather than wrap. The points total is
             // given outright, since 100 plus the largest int32 would overflow in the check
             // itself.
             E.DebrisDoused = Max32;
             E.DebrisBurnedOut = std::numeric_limits<int32>::min();
             E.Medevaced = Max32;
         },
         Max32,
         Max32,
         {"QueueSound(103, 150)", "QueueSound(109, 50)", "PostMessage(6, 7, 575, 2147483647, 2147483647)"},
         Max32},
    };
    for (const FCase& Case : Cases)
    {
        FDirectorOnHost Fixture;
        FVertigyroMissionEvent& Event = AddTestEvent(Fixture.Director, EventId, Case.Flags, Case.EventState);
        if (Case.Prepare != nullptr)
        {
            Case.Prepare(Event);
        }
        // Kept so that a draw from the director's own stream can be detected as a changed seed.
        const uint32 SeedBefore = Fixture.Director.Seed;

        Fixture.Director.AwardEvent(Event);

        EXPECT_EQ(Fixture.Host.Calls, Case.Calls) << Case.Label;
        EXPECT_EQ(Fixture.Director.Points, Case.PointsAfter < 0 ? StartPoints + Case.PointsAwarded : Case.PointsAfter)
            << Case.Label;
        // Summed in 64 bits because the saturated case adds 1000 to the largest int32; the line
        // below caps the result the way the director does.
        const int64 MoneyAfter = static_cast<int64>(StartMoney) + Case.MoneyAwarded;
        EXPECT_EQ(Fixture.Director.Money, MoneyAfter > Max32 ? Max32 : MoneyAfter) << Case.Label;
        // The closing word's draw is taken only for a positive award.
        EXPECT_EQ(Fixture.Director.Seed != SeedBefore, Case.PointsAwarded >= 1) << Case.Label;
        ASSERT_EQ(Fixture.Host.Messages.size(), 1u) << Case.Label;
        // An award of exactly 0 is not negative, although it sounds the same as a loss.
        EXPECT_EQ(Fixture.Host.Messages[0].bNegative, Case.PointsAwarded < 0) << Case.Label;
    }
}

TEST(MissionAward, WithoutAHostNoSoundAndNoDraw)
{
    FVertigyroMissionDirector Director;
    Director.Init(nullptr, 1);
    // A robber with no counters set is worth 300 points and 500 money, and both totals start at 0
    // here because the fixture is not used.
    FVertigyroMissionEvent& Event = AddTestEvent(Director, EventId, Type::Robber);
    Director.AwardEvent(Event);
    EXPECT_EQ(Director.Points, 300);
    EXPECT_EQ(Director.Money, 500);
    EXPECT_EQ(Director.Seed, 1u);
}
