/*
 * Creates missions through the director and checks what a creation leaves behind: the event
 * record, id and sequence counters, money, draws from the seed, and calls to a recording host. A
 * test scripts the host's answers, clears its log, makes the call and compares the log with an
 * expected list; since answers are queued, the order of host calls matters. Tile questions and
 * dispatcher sounds are filtered out of most comparisons. Later tests go beyond single creations
 * to starts by type with retries, fires that lead to rescues, and a long run compared with a
 * stored reference.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Fixtures/Cities/MissionFixtureCity.h"
#include "Fixtures/Missions/MissionDirectorBlockHash.h"
#include "Fixtures/Missions/MissionDirectorOnHost.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"
#include "Fixtures/Scopes/GoldenFile.h"
#include "Missions/Director/VertigyroRiotTraceClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace Type = EVertigyroMissionEventType;
namespace State = EVertigyroMissionEventState;
namespace Sequence = EVertigyroMissionSequence;

using FCalls = std::vector<std::string>;
constexpr int32 Max32 = std::numeric_limits<int32>::max();
// The default tile asked for. The expected call strings spell it out as "30, 40", so changing
// either value means changing those strings too.
constexpr int32 TileX = 30;
constexpr int32 TileY = 40;
constexpr uint8 Shop = 150;
constexpr uint8 House = 113;
constexpr uint8 Road = 29;
constexpr uint8 Hospital = 209;
// Times are 16.16 fixed point with one second as 1 << 16, so this is 600 seconds, passed to the
// host as the plain integer 39321600.
constexpr int32 RescueTime = 600 << 16;

// Notes the generator when the dispatcher starts to speak, so that the draws of a creation can be
// told from those of its announcement.
struct FAnnouncingHost : FRecordingMissionHost
{
    // Empty until the first sound is queued. DrawsSince then falls back to the director's current
    // seed, which is right for creations that say nothing.
    std::optional<uint32> SeedAtFirstWord;

    void QueueSound(int32 Slot, int32 Unused) override
    {
        // Only the first sound counts, because later words may come after further draws. The
        // director can be null while the host stands alone, so it is tested before its seed is
        // read.
        if (!SeedAtFirstWord && Director != nullptr)
        {
            SeedAtFirstWord = Director->Seed;
        }
        FRecordingMissionHost::QueueSound(Slot, Unused);
    }
};

// A director bound to the announcing host, with helpers that reduce a creation to what the tests
// compare: its host actions, its active events and its number of draws.
struct FCreation : TMissionDirectorOnHost<FAnnouncingHost>
{
    // The seed goes to the base and fixes the draws, so two creations with the same seed and tier
    // can be compared. The money is a known start for tests of charges.
    explicit FCreation(int32 Tier = 2, uint32 Seed = 1) : TMissionDirectorOnHost(Seed)
    {
        Director.Tier = Tier;
        Director.Money = 1000;
    }

    // The host calls other than tile questions, whose order the search tests cover, and the
    // dispatcher's words, which its own tests cover.
    FCalls ActionCalls() const
    {
        FCalls Result;
        for (const std::string& Call : Host.Calls)
        {
            // rfind with position 0 matches only at the start of the string, so this is a prefix
            // test that ignores the arguments of the call.
            if (Call.rfind("GetTileBuildingCode", 0) != 0 && Call.rfind("GetBuildingSize", 0) != 0 &&
                Call.rfind("QueueSound", 0) != 0)
            {
                Result.push_back(Call);
            }
        }
        return Result;
    }

    int32 ActiveEvents() const
    {
        // Counts by flag and not by the size of the table, because ended or unused slots stay in
        // it with bActive false.
        return static_cast<int32>(std::count_if(Director.Events.begin(), Director.Events.end(),
                                                [](const FVertigyroMissionEvent& Event) { return Event.bActive; }));
    }

    // Up to the dispatcher's call, when there was one.
    int32 DrawsSince(const FVertigyroMissionDirector& Before) const
    {
        // Counts draws by replaying them: a copy of the earlier director draws until its seed
        // equals the one reached by the creation. The original director is not touched.
        const uint32 Seed = Host.SeedAtFirstWord.value_or(Director.Seed);
        FVertigyroMissionDirector Probe = Before;
        // The seed is compared before drawing, so a creation without draws gives 0. The limit ends
        // the search when the seed is not reached, and the -1 then fails any comparison with an
        // expected count.
        for (int32 Draws = 0; Draws < 4096; ++Draws)
        {
            if (Probe.Seed == Seed)
            {
                return Draws;
            }
            Probe.DrawRandom();
        }
        return -1;
    }
};

// The log line of the message that announces a new event: kind 5, the event's id, and the message
// id that belongs to its type.
std::string Started(int32 Id, int32 TypeFlags)
{
    return Printf("PostMessage(5, %d, %d, 0, 0)", Id, FVertigyroMissionDirector::GetTypeMessageId(TypeFlags));
}

// An accepting answer, with a tile for those calls that report one. An empty answer {} is a
// refusal.
FRecordingMissionHost::FAnswer Yes(int32 X = 0, int32 Y = 0)
{
    return {true, X, Y};
}

// A shop for fires, a road for riots and a hospital for the medevac targets.
void ScriptSmallTown(FRecordingMissionHost& Host)
{
    Host.SetBuilding(TileX, TileY, Shop);
    // The hospital stands away from the event tile, so a medevac that ends up with the target (10,
    // 12) must have looked it up and not reused its own tile.
    Host.SetBuilding(10, 12, Hospital);
}
} // namespace

// Runs each case on a fresh director and checks both outcomes: a success has its record, counts
// and timer set, while a failure leaves no event, no fire and no used id.
TEST(MissionEventCreation, EachTypeSucceedsOrFailsByItsSetUp)
{
    using FScript = std::function<void(FRecordingMissionHost&)>;
    // One creation and its expected result. The defaults describe an event that stays on the tile
    // asked for, has no target and takes no draw, so a case names only what differs.
    struct FCase
    {
        const char* Label;
        int32 TypeFlags;
        FScript Script;
        bool bSucceeds;
        FCalls Calls;    // without the Started message
        int32 Draws = 0; // taken from the generator
        std::string Name = "";
        int32 EventState = State::Running;
        int32 Counter = -1; // the sequence counter that moves, and its value after
        int32 CounterAfter = 0;
        // A pointer to the member that holds this type's count, such as Patients or JamCars, so
        // one check serves all types. Null skips the check.
        int32 FVertigyroMissionEvent::*Count = nullptr;
        int32 CountAfter = 0;
        int32 TileXAfter = TileX;
        int32 TileYAfter = TileY;
        // -1 is the value for no target. Medevacs and transports are the cases here that expect a
        // real one.
        int32 TargetXAfter = -1;
        int32 TargetYAfter = -1;
    };
    using E = FVertigyroMissionEvent;
    const FScript Nothing = [](FRecordingMissionHost&) {};
    // Some expected numbers are packed. The burglar's car value 6553641 is (100 << 16) + 41: the
    // 100 sits in the upper half as fixed point and the draw is added to the low bits. With
    // another seed the 41 would change.
    const FCase Cases[] = {
        {.Label = "building fire",
         .TypeFlags = Type::BuildingFire,
         .Script = Nothing,
         .bSucceeds = true,
         .Calls = {"GetRoofHeight(30, 40)", "OnFlameAdded(0)", "OnBuildingFireStarted(30, 40, 0)"},
         .Draws = 1,
         .Name = "Building Fire #0",
         .Counter = Sequence::BuildingFire,
         .CounterAfter = 1,
         .Count = &E::BuildingsIgnited,
         .CountAfter = 1},
        {.Label = "building fire on a tile that cannot burn",
         .TypeFlags = Type::BuildingFire,
         .Script = [](FRecordingMissionHost& Host) { Host.SetBuilding(TileX, TileY, 60); },
         .bSucceeds = false,
         .Calls = {},
         .Counter = Sequence::BuildingFire,
         .CounterAfter = 1},
        {.Label = "plane crash",
         .TypeFlags = Type::PlaneCrash,
         .Script = [](FRecordingMissionHost& Host) { Host.PlaneCrash.Default = Yes(); },
         .bSucceeds = true,
         .Calls = {"StartPlaneCrash(0)"},
         .Name = "Plane Crash #0",
         .EventState = State::Pending,
         .Counter = Sequence::PlaneCrash,
         .CounterAfter = 1},
        {.Label = "plane crash refused",
         .TypeFlags = Type::PlaneCrash,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"StartPlaneCrash(0)"},
         .Counter = Sequence::PlaneCrash,
         .CounterAfter = 1},
        {.Label = "train crash",
         .TypeFlags = Type::Train,
         .Script = [](FRecordingMissionHost& Host) { Host.TrainCrash.Default = Yes(); },
         .bSucceeds = true,
         .Calls = {"StartTrainCrash(0)"},
         .Name = "Train Crash #0",
         .EventState = State::Pending,
         .Counter = Sequence::TrainCrash,
         .CounterAfter = 1},
        {.Label = "train crash refused",
         .TypeFlags = Type::Train,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"StartTrainCrash(0)"},
         .Counter = Sequence::TrainCrash,
         .CounterAfter = 1},
        {.Label = "medevac, one of two patients",
         .TypeFlags = Type::MedEvac,
         .Script =
             [](FRecordingMissionHost& Host) {
                 // The host places the first patient and refuses the second. One is enough for the
                 // event to start, and Patients counts those placed, not those asked for.
                 Host.EventPerson.Queue = {Yes(), {}};
             },
         .bSucceeds = true,
         .Calls = {"SpawnEventPerson(6, -1, 30, 40, 0)", "SpawnEventPerson(6, -1, 30, 40, 0)"},
         .Draws = 1,
         .Name = "MedEvac #0",
         .Counter = Sequence::MedEvac,
         .CounterAfter = 1,
         .Count = &E::Patients,
         .CountAfter = 1,
         .TargetXAfter = 10,
         .TargetYAfter = 12},
        {.Label = "medevac without patients",
         .TypeFlags = Type::MedEvac,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"SpawnEventPerson(6, -1, 30, 40, 0)", "SpawnEventPerson(6, -1, 30, 40, 0)"},
         .Draws = 1,
         .Counter = Sequence::MedEvac,
         .CounterAfter = 0},
        {.Label = "transport from the free tile to a drop-off",
         .TypeFlags = Type::Transport,
         .Script =
             [](FRecordingMissionHost& Host)
         {
             // The passengers must be spawned on the tile found here, (33, 44), and the event
             // moves there as well. A search that gave back the original tile would not show the
             // difference.
             Host.FreeTile.Queue = {Yes(33, 44)};
             // Three passengers are asked for and only the middle one is placed. A refusal on the
             // first attempt must not end the loop, and the count is 1.
             Host.EventPerson.Queue = {{}, Yes(), {}};
         },
         .bSucceeds = true,
         .Calls = {"FindFreeTileNear(30, 40)", "SpawnEventPerson(4, -1, 33, 44, 0)",
                   "SpawnEventPerson(4, -1, 33, 44, 0)", "SpawnEventPerson(4, -1, 33, 44, 0)"},
         .Draws = 1,
         .Name = "Transport #0",
         .Counter = Sequence::Transport,
         .CounterAfter = 1,
         .Count = &E::Passengers,
         .CountAfter = 1,
         .TileXAfter = 33,
         .TileYAfter = 44,
         .TargetXAfter = 94,
         .TargetYAfter = 83},
        {.Label = "transport without a free tile",
         .TypeFlags = Type::Transport,
         .Script = [](FRecordingMissionHost& Host) { Host.FreeTile.Queue = {{}}; },
         .bSucceeds = false,
         .Calls = {"FindFreeTileNear(30, 40)"},
         .Counter = Sequence::Transport,
         .CounterAfter = 0},
        {.Label = "transport without passengers",
         .TypeFlags = Type::Transport,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"FindFreeTileNear(30, 40)", "SpawnEventPerson(4, -1, 30, 40, 0)",
                   "SpawnEventPerson(4, -1, 30, 40, 0)", "SpawnEventPerson(4, -1, 30, 40, 0)"},
         .Draws = 1,
         .Counter = Sequence::Transport,
         .CounterAfter = 0},
        {.Label = "boat rescue at the boat",
         .TypeFlags = Type::BoatRescue,
         .Script = [](FRecordingMissionHost& Host) { Host.BoatRescue.Queue = {Yes(12, 100)}; },
         .bSucceeds = true,
         .Calls = {Printf("StartBoatRescue(0, %d, 30, 40)", RescueTime)},
         .Name = "Boat Rescue 0",
         .Counter = Sequence::Rescue,
         .CounterAfter = 1,
         .Count = &E::TypeSerial,
         .CountAfter = 0,
         .TileXAfter = 12,
         .TileYAfter = 100},
        {.Label = "boat rescue refused",
         .TypeFlags = Type::BoatRescue,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {Printf("StartBoatRescue(0, %d, 30, 40)", RescueTime)},
         .Counter = Sequence::Rescue,
         .CounterAfter = 0},
        {.Label = "train rescue at the train",
         .TypeFlags = Type::TrainRescue,
         .Script = [](FRecordingMissionHost& Host) { Host.TrainRescue.Queue = {Yes(70, 20)}; },
         .bSucceeds = true,
         .Calls = {Printf("StartTrainRescue(0, %d)", RescueTime)},
         .Name = "Train Rescue 0",
         .Counter = Sequence::Rescue,
         .CounterAfter = 1,
         .Count = &E::TypeSerial,
         .CountAfter = 0,
         .TileXAfter = 70,
         .TileYAfter = 20},
        {.Label = "train rescue refused",
         .TypeFlags = Type::TrainRescue,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {Printf("StartTrainRescue(0, %d)", RescueTime)},
         .Counter = Sequence::Rescue,
         .CounterAfter = 0},
        {.Label = "robber",
         .TypeFlags = Type::Robber,
         .Script = [](FRecordingMissionHost& Host) { Host.EventPerson.Queue = {Yes()}; },
         .bSucceeds = true,
         .Calls = {"SpawnEventPerson(10, 9, 30, 40, 0)"},
         .Name = "Robber 0",
         .Counter = Sequence::Crime,
         .CounterAfter = 1,
         .Count = &E::CriminalCount,
         .CountAfter = 1},
        {.Label = "robber not placed",
         .TypeFlags = Type::Robber,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"SpawnEventPerson(10, 9, 30, 40, 0)"},
         .Counter = Sequence::Crime,
         .CounterAfter = 0},
        {.Label = "arsonist",
         .TypeFlags = Type::Arsonist,
         .Script = [](FRecordingMissionHost& Host) { Host.EventPerson.Queue = {Yes()}; },
         .bSucceeds = true,
         .Calls = {"SpawnEventPerson(11, 9, 30, 40, 0)"},
         .Name = "Arsonist 0",
         .Counter = Sequence::Crime,
         .CounterAfter = 1,
         .Count = &E::CriminalCount,
         .CountAfter = 1},
        {.Label = "arsonist not placed",
         .TypeFlags = Type::Arsonist,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"SpawnEventPerson(11, 9, 30, 40, 0)"},
         .Counter = Sequence::Crime,
         .CounterAfter = 0},
        {.Label = "mugger",
         .TypeFlags = Type::Mugger,
         .Script = [](FRecordingMissionHost& Host) { Host.EventPerson.Queue = {Yes()}; },
         .bSucceeds = true,
         .Calls = {"SpawnEventPerson(12, 9, 30, 40, 0)"},
         .Name = "Mugger 0",
         .Counter = Sequence::Crime,
         .CounterAfter = 1,
         .Count = &E::CriminalCount,
         .CountAfter = 1},
        {.Label = "mugger not placed",
         .TypeFlags = Type::Mugger,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"SpawnEventPerson(12, 9, 30, 40, 0)"},
         .Counter = Sequence::Crime,
         .CounterAfter = 0},
        {.Label = "burglar with a car worth 100 and the draw",
         .TypeFlags = Type::Burglar,
         .Script = [](FRecordingMissionHost& Host) { Host.RobberCar.Queue = {Yes()}; },
         .bSucceeds = true,
         .Calls = {"SpawnRobberCar(0, 30, 40, 6553641)"},
         .Draws = 1,
         .Name = "Burglar 0",
         .Counter = Sequence::Crime,
         .CounterAfter = 1,
         .Count = &E::CriminalCount,
         .CountAfter = 1},
        {.Label = "burglar without a car",
         .TypeFlags = Type::Burglar,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"SpawnRobberCar(0, 30, 40, 6553641)"},
         .Draws = 1,
         .Counter = Sequence::Crime,
         .CounterAfter = 0},
        {.Label = "car fire at the car",
         .TypeFlags = Type::CarFireEvent,
         .Script = [](FRecordingMissionHost& Host) { Host.CarFireVehicle.Queue = {Yes(50, 60)}; },
         .bSucceeds = true,
         .Calls = {"PickCarFireVehicle(0)"},
         .Draws = 1,
         .Name = "Car Fire #0",
         .Counter = Sequence::CarFire,
         .CounterAfter = 1,
         .Count = &E::CarsBurning,
         .CountAfter = 1,
         .TileXAfter = 50,
         .TileYAfter = 60},
        {.Label = "car fire without a car",
         .TypeFlags = Type::CarFireEvent,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"PickCarFireVehicle(0)"},
         .Counter = Sequence::CarFire,
         .CounterAfter = 0},
        {.Label = "traffic jam of one car, pending",
         .TypeFlags = Type::TrafficJam,
         .Script = [](FRecordingMissionHost& Host) { Host.JamVehicle.Queue = {Yes(45, 46)}; },
         .bSucceeds = true,
         .Calls = {"ClaimJamVehicle(0)"},
         .Name = "Traffic Jam #0",
         .EventState = State::Pending,
         .Counter = Sequence::TrafficJam,
         .CounterAfter = 1,
         .Count = &E::JamCars,
         .CountAfter = 1,
         .TileXAfter = 45,
         .TileYAfter = 46},
        {.Label = "traffic jam without a car",
         .TypeFlags = Type::TrafficJam,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"ClaimJamVehicle(0)"},
         .Counter = Sequence::TrafficJam,
         .CounterAfter = 0},
        {.Label = "rooftop rescue, two victims",
         .TypeFlags = Type::RooftopRescue,
         .Script =
             [](FRecordingMissionHost& Host) {
                 Host.EventPerson.Queue = {Yes(), Yes()};
             },
         .bSucceeds = true,
         .Calls = {"SpawnEventPerson(2, -1, 30, 40, 0)", "SpawnEventPerson(2, -1, 30, 40, 0)"},
         .Draws = 1,
         .Name = "Rooftop Rescue 0",
         .Counter = Sequence::Rescue,
         .CounterAfter = 1,
         .Count = &E::Victims,
         .CountAfter = 2},
        {.Label = "rooftop rescue without victims",
         .TypeFlags = Type::RooftopRescue,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {"SpawnEventPerson(2, -1, 30, 40, 0)", "SpawnEventPerson(2, -1, 30, 40, 0)"},
         .Draws = 1,
         .Counter = Sequence::Rescue,
         .CounterAfter = 0},
        {.Label = "UFO", .TypeFlags = Type::Ufo, .Script = Nothing, .bSucceeds = true, .Calls = {}, .Name = "UFO"},
        {.Label = "a plain rescue bit is no type",
         .TypeFlags = Type::Rescue,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {}},
        {.Label = "the speeder bit is no type",
         .TypeFlags = Type::Speeder,
         .Script = Nothing,
         .bSucceeds = false,
         .Calls = {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        FCreation Creation;
        ScriptSmallTown(Creation.Host);
        Case.Script(Creation.Host);
        // Copied after the scripts and before the creation, so that both the draws and the
        // schedule timer are measured from the moment of the call.
        const FVertigyroMissionDirector Before = Creation.Director;
        // Drops what the setup logged; the expected lists start with the first call of the
        // creation itself.
        Creation.Host.ClearLog();

        const int32 Id = Creation.Director.CreateEvent(TileX, TileY, Case.TypeFlags);

        FCalls Calls = Case.Calls;
        if (Case.bSucceeds)
        {
            // The announcement comes last and only for an event that exists. The id in it is 0
            // because the director is new.
            Calls.push_back(Started(0, Case.TypeFlags));
        }
        EXPECT_EQ(Creation.ActionCalls(), Calls);
        EXPECT_EQ(Creation.DrawsSince(Before), Case.Draws);
        if (Case.Counter >= 0)
        {
            // Failures differ here. Building fires and the two crashes move their counter before
            // they can be refused, so it stays at 1, while the other types leave it at 0 when they
            // fail.
            EXPECT_EQ(Creation.Director.SequenceCounters[Case.Counter], Case.CounterAfter);
        }
        if (!Case.bSucceeds)
        {
            EXPECT_EQ(Id, -1);
            // A failed creation has to give back its id and its slot. Otherwise refused starts
            // would slowly fill the table and leave gaps in the numbering.
            EXPECT_EQ(Creation.Director.NextEventId, 0);
            EXPECT_EQ(Creation.ActiveEvents(), 0);
            EXPECT_TRUE(std::none_of(Creation.Director.BuildingFires.begin(), Creation.Director.BuildingFires.end(),
                                     [](const FVertigyroBuildingFire& Fire) { return Fire.bActive; }));
            // Only a success may restart the schedule. A failure that did so would put off the
            // next attempt.
            EXPECT_EQ(Creation.Director.ScheduleTimer, Before.ScheduleTimer);
            continue;
        }
        // Stops here on a wrong id, since the next lines dereference the result of FindEvent(0).
        ASSERT_EQ(Id, 0);
        EXPECT_EQ(Creation.Director.NextEventId, 1);
        const FVertigyroMissionEvent& Event = *Creation.Director.FindEvent(0);
        EXPECT_EQ(Event.Name, Case.Name);
        EXPECT_EQ(Event.TypeFlags, Case.TypeFlags);
        EXPECT_EQ(Event.State, Case.EventState);
        EXPECT_EQ(Event.TileX, Case.TileXAfter);
        EXPECT_EQ(Event.TileY, Case.TileYAfter);
        EXPECT_EQ(Event.TargetX, Case.TargetXAfter);
        EXPECT_EQ(Event.TargetY, Case.TargetYAfter);
        if (Case.Count != nullptr)
        {
            // Reads the member chosen by the case from this event; for the rooftop rescue that is
            // Victims, expected to be 2.
            EXPECT_EQ(Event.*Case.Count, Case.CountAfter);
        }
        // Crashes and traffic jams wait in the pending state before they run. They count as
        // pending, not running, and set the schedule timer to half the interval so that the next
        // event is not held up for the full time.
        const bool bPending = Case.EventState == State::Pending;
        EXPECT_EQ(Creation.Director.PendingEventCount, bPending ? 1 : 0);
        EXPECT_EQ(Creation.Director.RunningEventCount, bPending ? 0 : 1);
        const int32 Interval = Creation.Director.ScheduleInterval;
        EXPECT_EQ(Creation.Director.ScheduleTimer, bPending ? Interval / 2 : Interval);
        ASSERT_FALSE(Creation.Host.Messages.empty());
        // The message carries the finished name, so the name must be set before the announcement
        // is posted.
        EXPECT_EQ(Creation.Host.Messages.back().EventName, Case.Name);
    }
}

// With a null host there is nobody to refuse a crash or a burglar's car, so those start, and a UFO
// needs no answer. The other types listed depend on tiles, people or vehicles from the host and
// must fail without a crash of the program.
TEST(MissionEventCreation, WithoutAHostOnlyCrashesBurglarsAndUfosStart)
{
    const int32 Types[] = {Type::BuildingFire, Type::PlaneCrash, Type::MedEvac,       Type::Transport,
                           Type::BoatRescue,   Type::Train,      Type::TrainRescue,   Type::Robber,
                           Type::CarFireEvent, Type::TrafficJam, Type::Riot,          Type::Arsonist,
                           Type::Burglar,      Type::Mugger,     Type::RooftopRescue, Type::Ufo};
    for (const int32 TypeFlags : Types)
    {
        SCOPED_TRACE(testing::Message() << "type " << TypeFlags);
        // A new director for each type, so that an event started by one type cannot influence the
        // next, as a running riot would.
        FVertigyroMissionDirector Director;
        Director.Init(nullptr, 1);
        Director.Tier = 4;
        const bool bExpected = TypeFlags == Type::PlaneCrash || TypeFlags == Type::Train ||
                               TypeFlags == Type::Burglar || TypeFlags == Type::Ufo;
        EXPECT_EQ(Director.CreateEvent(TileX, TileY, TypeFlags) != -1, bExpected);
    }
}

TEST(MissionEventCreation, NamesAndNumbersAcrossEvents)
{
    FCreation Creation;
    FRecordingMissionHost& Host = Creation.Host;
    FVertigyroMissionDirector& Director = Creation.Director;

    // A refused plane crash uses up its number; a robber who was not placed does not.
    Host.PlaneCrash.Queue = {{}, Yes()};
    EXPECT_EQ(Director.CreateEvent(-1, -1, Type::PlaneCrash), -1);
    EXPECT_EQ(Director.CreateEvent(-1, -1, Type::PlaneCrash), 0);
    // Names with "#" show the sequence counter. It is already 1 after the refused crash, although
    // this event has the id 0.
    EXPECT_EQ(Director.FindEvent(0)->Name, "Plane Crash #1");
    // Answers for three creations in order: the robber refused, the robber placed, the mugger
    // placed.
    Host.EventPerson.Queue = {{}, Yes(), Yes()};
    EXPECT_EQ(Director.CreateEvent(TileX, TileY, Type::Robber), -1);
    EXPECT_EQ(Director.CreateEvent(TileX, TileY, Type::Robber), 1);
    EXPECT_EQ(Director.CreateEvent(TileX, TileY, Type::Mugger), 2);
    EXPECT_EQ(Director.FindEvent(1)->TypeSerial, 0);
    // Robbers and muggers share the crime counter, so the mugger gets the serial 1 after the
    // robber's 0. Its name shows its id, 2, instead.
    EXPECT_EQ(Director.FindEvent(2)->TypeSerial, 1);
    EXPECT_EQ(Director.FindEvent(2)->Name, "Mugger 2");

    // Names without "#" show the id: the first boat rescue may carry the number 7.
    Director.NextEventId = 7;
    Host.BoatRescue.Default = Yes(3, 4);
    EXPECT_EQ(Director.CreateEvent(TileX, TileY, Type::BoatRescue), 7);
    EXPECT_EQ(Director.FindEvent(7)->Name, "Boat Rescue 7");
    EXPECT_EQ(Director.FindEvent(7)->TypeSerial, 0);

    // A saved counter below 0 or at its end counts as 0, so no event gets the id -1.
    for (const int32 Stored : {-1, -50, Max32})
    {
        SCOPED_TRACE(testing::Message() << "stored " << Stored);
        FCreation Fresh;
        // Max32 belongs to the bad values because adding 1 for the next id would overflow.
        Fresh.Director.NextEventId = Stored;
        EXPECT_EQ(Fresh.Director.CreateEvent(-1, -1, Type::Ufo), 0);
        EXPECT_EQ(Fresh.Director.NextEventId, 1);
        Fresh.Director.NextEventId = Stored;
        // A failed start repairs the stored value as well: the speeder bit is no type, so no event
        // is made, but the counter ends at 0 and not at the bad number.
        EXPECT_EQ(Fresh.Director.CreateEvent(-1, -1, Type::Speeder), -1);
        EXPECT_EQ(Fresh.Director.NextEventId, 0);
    }

    // A full table refuses; nothing is drawn or asked.
    FCreation Full;
    for (int32 Id = 0; Id < FVertigyroMissionDirector::EventTableSize; ++Id)
    {
        // The ids start at 100 and are set by hand, which keeps NextEventId at 0 for the check
        // below.
        AddTestEvent(Full.Director, 100 + Id, Type::Ufo);
    }
    Full.Host.ClearLog();
    EXPECT_EQ(Full.Director.CreateEvent(TileX, TileY, Type::PlaneCrash), -1);
    EXPECT_EQ(Full.Director.CreateInjuryMedevac(TileX, TileY), -1);
    // Checks the whole log and not just ActionCalls, so even a tile question would fail the test.
    EXPECT_TRUE(Full.Host.Calls.empty());
    EXPECT_EQ(Full.Director.NextEventId, 0);
}

// A riot needs at least sixteen rioters within thirty-two attempts, and gives up after six
// attempts if nobody has come. The cases sit on both sides of these limits.
TEST(MissionEventCreation, RiotsGatherSixteenRioters)
{
    struct FCase
    {
        const char* Label;
        int32 Tier;
        std::vector<bool> Placements; // then refusals
        int32 Expected;               // rioters, 0 for a failed riot
        int32 Attempts;
    };
    FVertigyroMissionDirector Probe;
    Probe.Init(nullptr, 1);
    // Repeats the size draw with the same seed as the creations below. The size is even and lies
    // between 16 and 30; a draw with the low three bits equal to 1, for example, gives 1 * 2 + 16
    // = 18. The case's forty placements are therefore enough for any draw.
    const int32 TierFourWanted = (Probe.DrawRandom() & 7) * 2 + 16;
    std::vector<bool> FifteenInThirtyTwo(32, false);
    for (int32 Attempt = 0; Attempt < 15; ++Attempt)
    {
        // Sets the odd positions 1, 3, up to 29, which makes fifteen successes spread over
        // thirty-two attempts: one rioter too few.
        FifteenInThirtyTwo[Attempt * 2 + 1] = true;
    }
    const FCase Cases[] = {
        {"everyone comes at tier 1", 1, std::vector<bool>(40, true), 16, 16},
        {"tier 4 wants more", 4, std::vector<bool>(40, true), TierFourWanted, TierFourWanted},
        {"the last of the allowed attempts places the sixteenth", 1,
         []
         {
             std::vector<bool> Late(32, false);
             // Positions 5 to 19 give fifteen rioters. The first comes in the sixth attempt, just
             // in time to keep the riot alive, and position 31 adds the sixteenth in the last
             // attempt allowed.
             std::fill(Late.begin() + 5, Late.begin() + 20, true);
             Late[31] = true;
             return Late;
         }(),
         16, 32},
        {"six empty attempts abandon the riot", 3, {}, 0, 6},
        {"a rioter in the sixth attempt keeps it going", 1, {false, false, false, false, false, true}, 0, 32},
        {"fifteen after thirty-two attempts", 1, FifteenInThirtyTwo, 0, 32},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        FCreation Creation(Case.Tier);
        Creation.Host.SetBuilding(TileX, TileY, Road);
        for (const bool bPlaced : Case.Placements)
        {
            Creation.Host.EventPerson.Queue.push_back({bPlaced, 0, 0});
        }
        // The centre differs from the tile asked for, so the check on the event's tile shows that
        // the riot moves to where its crowd is.
        Creation.Host.RiotCentre.Queue = {Yes(31, 41)};
        // An id other than 0 shows that the rioters, the centre search and the trace clock are
        // given the event's id and not its slot.
        Creation.Director.NextEventId = 3;
        // The trace clock is reached through free functions and not through the director, so an
        // entry for this id could remain from an earlier case and spoil the checks.
        RemoveRiotTraceEvent(3);

        const int32 Id = Creation.Director.CreateEvent(TileX, TileY, Type::Riot);

        const FCalls Calls = Creation.ActionCalls();
        // Each attempt asks for a person on the original tile; the move to the centre comes later.
        // Counting the calls shows where the loop stopped, even for a riot that failed.
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "SpawnEventPerson(3, -1, 30, 40, 3)"), Case.Attempts);
        if (Case.Expected == 0)
        {
            EXPECT_EQ(Id, -1);
            EXPECT_EQ(Creation.Director.NextEventId, 3);
            EXPECT_EQ(Creation.Director.SequenceCounters[Sequence::Riot], 0);
            EXPECT_FALSE(FindRiotTraceEvent(3).has_value());
            continue;
        }
        ASSERT_EQ(Id, 3);
        const FVertigyroMissionEvent& Riot = *Creation.Director.FindEvent(3);
        EXPECT_EQ(Riot.RiotSize, Case.Expected);
        EXPECT_EQ(Riot.Name, "Riot 3");
        // Rioters are counted in RiotSize alone and do not add to the criminals.
        EXPECT_EQ(Riot.CriminalCount, 0);
        EXPECT_EQ(std::make_pair(Riot.TileX, Riot.TileY), std::make_pair(31, 41));
        EXPECT_EQ(Creation.Director.SequenceCounters[Sequence::Riot], 1);
        // The last action is the announcement, so the centre search must be the one before it.
        // That way the message is posted when the riot already has its final tile.
        EXPECT_EQ(Calls.end()[-2], "FindRiotCentre(3, 30, 40)");
        const std::optional<FVertigyroRiotTraceTimes> Times = FindRiotTraceEvent(3);
        ASSERT_TRUE(Times.has_value());
        // A new riot has had no census yet, so both times start equal.
        EXPECT_EQ(Times->CreatedSeconds, Times->LastCensusSeconds);
        // Leaves no entry behind for the tests that follow, and checks that removal works.
        RemoveRiotTraceEvent(3);
        EXPECT_FALSE(FindRiotTraceEvent(3).has_value());
    }
}

TEST(MissionEventCreation, RiotsNeedARoadAndNoOtherRiot)
{
    FCreation OffRoad;
    OffRoad.Host.SetBuilding(TileX, TileY, House);
    // People are available, so the tile is the only reason left for the refusal.
    OffRoad.Host.EventPerson.Default = Yes();
    const FVertigyroMissionDirector Before = OffRoad.Director;
    EXPECT_EQ(OffRoad.Director.CreateEvent(TileX, TileY, Type::Riot), -1);
    EXPECT_EQ(OffRoad.DrawsSince(Before), 0);
    EXPECT_EQ(OffRoad.ActionCalls(), FCalls{});

    // Refused before anything is asked, even while the other riot has no rioters.
    FCreation Second;
    Second.Host.SetBuilding(TileX, TileY, Road);
    Second.Host.EventPerson.Default = Yes();
    // The other riot carries a second type bit, so the director has to test for the riot bit and
    // not compare the whole value.
    AddTestEvent(Second.Director, 9, Type::Riot | Type::MedEvac);
    Second.Host.ClearLog();
    EXPECT_EQ(Second.Director.CreateEvent(TileX, TileY, Type::Riot), -1);
    EXPECT_TRUE(Second.Host.Calls.empty());
    EXPECT_EQ(Second.Director.NextEventId, 0);
}

// The odds get better with the tier: 64 >> 1 gives one in 32 at tier 1, and 64 >> 4 gives one in 4
// at tier 4.
TEST(MissionEventCreation, CarFiresBringAMedevacOnOneDrawInSixtyFourShiftedByTier)
{
    for (const int32 Tier : {1, 4})
    {
        const int32 Chance = 64 >> Tier;
        for (const bool bMedevac : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "tier " << Tier << (bMedevac ? " with" : " without") << " medevac");
            uint32 Seed = 1;
            // Looks for the first seed whose first draw gives the wanted outcome. This relies on
            // the car fire taking its medevac draw before any other; an earlier draw would make
            // the chosen seeds meaningless.
            for (;; ++Seed)
            {
                FVertigyroMissionDirector Probe;
                Probe.Init(nullptr, Seed);
                if ((Probe.DrawRandom() % Chance == 0) == bMedevac)
                {
                    break;
                }
            }
            FCreation Creation(Tier, Seed);
            Creation.Host.CarFireVehicle.Queue = {Yes(50, 60)};
            // A patient can be placed in both variants, so a missing medevac comes from the draw
            // and not from a refusal by the host.
            Creation.Host.EventPerson.Default = Yes();
            ASSERT_EQ(Creation.Director.CreateEvent(TileX, TileY, Type::CarFireEvent), 0);
            EXPECT_EQ(Creation.Director.FindEvent(0)->Name, "Car Fire #0");
            const FVertigyroMissionEvent* Medevac = Creation.Director.FindEvent(1);
            ASSERT_EQ(Medevac != nullptr, bMedevac);
            if (Medevac != nullptr)
            {
                EXPECT_EQ(Medevac->TypeFlags, Type::MedEvac);
                // The medevac starts at the burning car, (50, 60), and not at the tile passed to
                // CreateEvent.
                EXPECT_EQ(std::make_pair(Medevac->TileX, Medevac->TileY), std::make_pair(50, 60));
                EXPECT_EQ(Medevac->Name, "MedEvac #0");
                // Announced inside the car fire's creation, before it.
                const FCalls Calls = Creation.ActionCalls();
                // The fire takes the id 0 first, then the nested medevac takes 1 and is announced
                // while the fire is still being set up. The order of the messages is therefore the
                // reverse of the order of the ids.
                EXPECT_EQ(Calls.end()[-2], Started(1, Type::MedEvac));
                EXPECT_EQ(Calls.back(), Started(0, Type::CarFireEvent));
            }
            EXPECT_EQ(Creation.Director.NextEventId, bMedevac ? 2 : 1);
        }
    }
}

TEST(MissionEventCreation, TierOutsideItsRangeSizesDrawsAsTheNearestTier)
{
    // Ctrl0 from the player's career file, and a tier a test or a damaged value left behind.
    struct FCase
    {
        int32 Ctrl0;
        int32 ForcedTier;
        int32 AsTier;
    };
    // Both ends are covered: 0 and -7 must act as tier 1, and 9 and Max32 as tier 4. Extreme
    // values matter because the tier is used in shifts and products.
    const FCase Cases[] = {{-1, 0, 1}, {5, 9, 4}, {Max32, -7, 1}, {Max32, Max32, 4}};
    const int32 Types[] = {Type::MedEvac, Type::RooftopRescue, Type::Riot, Type::CarFireEvent, Type::Transport};
    for (const FCase& Case : Cases)
    {
        FVertigyroCareerCityParams Params;
        Params.Ctrl0 = Case.Ctrl0;
        FVertigyroMissionDirector FromFile;
        FromFile.SetActiveCityRecord(Params);
        // A value read from the career file is limited when it is stored: below 0 gives 1, and
        // both 5 and Max32 give 4. The forced tiers below skip that step and write the field
        // directly.
        EXPECT_EQ(FromFile.Tier, Case.Ctrl0 < 0 ? 1 : 4);

        for (const int32 TypeFlags : Types)
        {
            SCOPED_TRACE(testing::Message() << "tier " << Case.ForcedTier << ", type " << TypeFlags);
            // Both start from the seed 77, so any difference in log or seed comes from how the
            // tier is used.
            FCreation Forced(1, 77);
            FCreation Nearest(Case.AsTier, 77);
            for (FCreation* Creation : {&Forced, &Nearest})
            {
                FMath::RandInit(1); // the same closings for both
                Creation->Director.Tier = Creation == &Forced ? Case.ForcedTier : Case.AsTier;
                Creation->Host.SetBuilding(TileX, TileY, Road);
                Creation->Host.EventPerson.Default = Yes();
                Creation->Host.CarFireVehicle.Default = Yes(TileX, TileY);
                Creation->Director.CreateEvent(TileX, TileY, TypeFlags);
                int32 X = 0;
                int32 Y = 0;
                // Picking a tile draws as well, so it is run after the creation to bring its draws
                // into the comparison.
                Creation->Director.PickTileNearPlayer(X, Y);
            }
            EXPECT_EQ(Forced.Host.Calls, Nearest.Host.Calls);
            // Equal logs alone would miss a draw whose result did not show in a host call; the
            // seed reveals it.
            EXPECT_EQ(Forced.Director.Seed, Nearest.Director.Seed);
        }
    }
}

TEST(MissionEventCreation, InjuryMedevacChargesEvenBelowZero)
{
    FCreation Creation;
    Creation.Host.SetBuilding(10, 12, Hospital);
    Creation.Director.Money = 100;
    Creation.Host.ClearLog();
    ASSERT_EQ(Creation.Director.CreateInjuryMedevac(TileX, TileY), 0);
    // The charge of 250 is taken in full from 100, leaving -150. It is neither refused nor cut off
    // at zero.
    EXPECT_EQ(Creation.Director.Money, -150);
    // The charge and its sound come before the announcement. There is no SpawnEventPerson call:
    // the injured person is counted as a patient without asking the host for one.
    EXPECT_EQ(Creation.ActionCalls(),
              (FCalls{"PostMessage(1, 0, 0, 0, -250)", "PlaySound(30)", Started(0, Type::MedEvac)}));
    const FVertigyroMissionMessage& Charge = Creation.Host.Messages.front();
    EXPECT_EQ(Charge.EventName, "Civilian injured");
    EXPECT_EQ(Charge.EventFlags, Type::MedEvac);
    EXPECT_TRUE(Charge.bNegative);
    const FVertigyroMissionEvent& Event = *Creation.Director.FindEvent(0);
    EXPECT_EQ(Event.Name, "MedEvac #0");
    EXPECT_EQ(Event.Patients, 1);
    EXPECT_TRUE(Event.bNoReward);
    EXPECT_EQ(std::make_pair(Event.TargetX, Event.TargetY), std::make_pair(10, 12));
    EXPECT_EQ(Creation.Director.RunningEventCount, 1);
    EXPECT_EQ(Creation.Director.SequenceCounters[Sequence::MedEvac], 1);

    // Without a hospital the drop-off; without a host no message, but the charge all the same.
    FVertigyroMissionDirector Unbound;
    Unbound.Init(nullptr, 1);
    ASSERT_EQ(Unbound.CreateInjuryMedevac(TileX, TileY), 0);
    // A director without setup for money starts at 0, so the full charge shows as -250.
    EXPECT_EQ(Unbound.Money, -250);
    EXPECT_EQ(std::make_pair(Unbound.Events[0].TargetX, Unbound.Events[0].TargetY), std::make_pair(44, 40));
}

// TryStartEventOfType picks tiles near the player, rejects unsuitable ones and tries again. The
// cases compare tiles asked for with creations attempted, which separates a tile that was turned
// down from a creation that failed.
TEST(MissionEventCreation, StartingByTypeChoosesTilesAndKeepsTheBookkeeping)
{
    struct FCase
    {
        const char* Label;
        int32 TypeFlags;
        std::function<void(FCreation&)> Script;
        bool bSucceeds;
        int32 Picks;   // tiles asked for near the player
        int32 Creates; // CreateEvent calls, seen as their first host call
        std::string CreateCall = "";
    };
    // Builds a script that covers the whole 128 by 128 map with one building code and size, so the
    // outcome does not depend on which tile is picked.
    const auto Everywhere = [](uint8 Code, int32 Size)
    {
        return [Code, Size](FCreation& Creation)
        {
            for (int32 Y = 0; Y < 128; ++Y)
            {
                for (int32 X = 0; X < 128; ++X)
                {
                    Creation.Host.SetBuilding(X, Y, Code, Size);
                }
            }
        };
    };
    // The limits can be read from the failures: ten tiles for building fires, five for boats and
    // people, and a single creation for a rooftop rescue. Zero creations beside several picks
    // means that each tile was turned down beforehand.
    const FCase Cases[] = {
        {"tier 1 fires want one-tile buildings", Type::BuildingFire, Everywhere(Shop, 2), false, 10, 0},
        {"a fire on the first good tile", Type::BuildingFire, Everywhere(Shop, 1), true, 1, 1, "OnFlameAdded(0)"},
        {"a plane crash takes no tile", Type::PlaneCrash,
         [](FCreation& Creation) { Creation.Host.PlaneCrash.Default = Yes(); }, true, 0, 1, "StartPlaneCrash(0)"},
        {"a UFO takes no tile", Type::Ufo, [](FCreation&) {}, true, 0, 0},
        {"five boats asked for", Type::BoatRescue, [](FCreation&) {}, false, 5, 5, "StartBoatRescue"},
        {"a burglar on the second tile", Type::Burglar,
         [](FCreation& Creation) {
             Creation.Host.RobberCar.Queue = {{}, Yes()};
         },
         true, 2, 2, "SpawnRobberCar"},
        {"people events want person tiles", Type::Mugger, Everywhere(Road, 1), false, 5, 0, "SpawnEventPerson"},
        {"a person tile that fails tries on", Type::Robber, Everywhere(House, 1), false, 5, 5, "SpawnEventPerson"},
        {"one rooftop try only", Type::RooftopRescue, Everywhere(178, 3), false, 1, 1, "SpawnEventPerson"},
        {"no rooftop rescue at the hospital", Type::RooftopRescue, Everywhere(Hospital, 3), false, 5, 0,
         "SpawnEventPerson"},
        {"not a type", Type::Speeder, [](FCreation&) {}, false, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        // At tier 1 the rooftop case asks for one person in its creation, so counting
        // SpawnEventPerson calls also counts creations there.
        FCreation Creation(1);
        Case.Script(Creation);
        Creation.Host.ClearLog();
        const int32 Id = Creation.Director.TryStartEventOfType(Case.TypeFlags);
        EXPECT_EQ(Id != -1, Case.bSucceeds);
        const FCalls Calls = Creation.ActionCalls();
        // The director asks for the player's view tile once per pick, which makes this call a
        // counter of picks.
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "GetPlayerViewTile()"), Case.Picks);
        // Without a call to look for, the check is skipped; a UFO, for instance, makes no host
        // call of its own.
        if (!Case.CreateCall.empty())
        {
            EXPECT_EQ(std::count_if(Calls.begin(), Calls.end(),
                                    [&Case](const std::string& Call) { return Call.rfind(Case.CreateCall, 0) == 0; }),
                      Case.Creates);
        }
        // A success clears the count of failures and asks for a new category, while a failure adds
        // one and keeps the category.
        EXPECT_EQ(Creation.Director.PlacementFailures, Case.bSucceeds ? 0 : 1);
        EXPECT_EQ(Creation.Director.bRerollCategory, Case.bSucceeds ? 1 : 0);
    }

    // Twenty failures in a row: the next start rerolls the category and counts afresh.
    FCreation Failing;
    // One below the limit. The first failure reaches 20 without any other effect; the following
    // start sees the 20, sets the reroll flag and clears the count, then fails itself and so
    // leaves 1.
    Failing.Director.PlacementFailures = 19;
    EXPECT_EQ(Failing.Director.TryStartEventOfType(Type::Rescue), -1);
    EXPECT_EQ(Failing.Director.PlacementFailures, 20);
    EXPECT_EQ(Failing.Director.bRerollCategory, 0);
    EXPECT_EQ(Failing.Director.TryStartEventOfType(Type::Rescue), -1);
    EXPECT_EQ(Failing.Director.PlacementFailures, 1);
    EXPECT_EQ(Failing.Director.bRerollCategory, 1);
}

// CreateEvent refuses when the table is full, but the two functions for random fires must still
// get a slot, so they enlarge the table.
TEST(MissionEventCreation, ForcedFiresGrowAFullTable)
{
    for (const bool bCarFire : {false, true})
    {
        SCOPED_TRACE(bCarFire ? "car fire" : "building fire");
        FCreation Creation(1);
        for (int32 Y = 0; Y < 128; ++Y)
        {
            for (int32 X = 0; X < 128; ++X)
            {
                Creation.Host.SetBuilding(X, Y, Shop);
            }
        }
        Creation.Host.CarFireVehicle.Default = Yes(5, 5);
        for (int32 Id = 0; Id < FVertigyroMissionDirector::EventTableSize; ++Id)
        {
            // UFOs fill the slots because they need no tile or vehicle. Their ids stay below 200,
            // so the new fire can be found by its id without doubt.
            AddTestEvent(Creation.Director, 100 + Id, Type::Ufo);
        }
        Creation.Director.NextEventId = 200;
        const int32 Id =
            bCarFire ? Creation.Director.StartRandomCarFire() : Creation.Director.StartRandomBuildingFire();
        EXPECT_EQ(Id, 200);
        EXPECT_EQ(Creation.Director.Events.size(), 34u);
        EXPECT_EQ(Creation.Director.FindEvent(200)->TypeFlags, bCarFire ? Type::CarFireEvent : Type::BuildingFire);
    }
}

TEST(MissionEventCreation, ABurningRoofBringsOneRooftopRescue)
{
    constexpr uint8 RoofedShop = 178;
    constexpr int32 FireId = 5;
    FCreation Creation(2);
    Creation.Host.SetBuilding(TileX, TileY, RoofedShop);
    // At tier 2 a rescue asks for two victims. The first try uses up both refusals and fails; the
    // second places one person, which is enough to start.
    Creation.Host.EventPerson.Queue = {{}, {}, Yes()}; // the first try finds nobody on the roof
    AddTestEvent(Creation.Director, FireId, Type::BuildingFire);
    const int32 Record = Creation.Director.AllocateBuildingFire(TileX, TileY);
    // The fire record must be allocated first, since the ignition is given its index together with
    // the id of the event that owns the fire.
    ASSERT_TRUE(Creation.Director.IgniteBuilding(Record, TileX, TileY, FireId, true));
    Creation.Director.NextEventId = 6;

    // At tier 2 the roof is tested once a flame has less than 100 s left to burn.
    const int32 RooftopBurnTime = (5 * 2 + 15) * 4 << 16;
    std::vector<int32> RescueIds;
    for (int32 Second = 0; Second < 90; ++Second)
    {
        // Read before the tick, because TickFlames lowers the timer. Reading it afterwards could
        // mark a roof as tested one second too early.
        const bool bTested = Creation.Director.Flames[0].BurnTimer < RooftopBurnTime;
        const int32 EventsBefore = Creation.ActiveEvents();
        Creation.Director.SmoothedDeltaTime = 1 << 16;
        Creation.Director.TickFlames();
        // A rise in active events marks the tick in which a rescue started. Ticks with a failed
        // try leave the count unchanged.
        if (Creation.ActiveEvents() > EventsBefore)
        {
            EXPECT_TRUE(bTested) << Second;
            for (const FVertigyroMissionEvent& Event : Creation.Director.Events)
            {
                if (Event.bActive && Event.TypeFlags == Type::RooftopRescue)
                {
                    // Gathers the active rescues in the whole table, so a second one would make
                    // the list longer and fail the comparison below.
                    RescueIds.push_back(Event.Id);
                }
            }
        }
    }
    // The id is still 6, so the first, failed try did not use one up. The fire's
    // bRooftopEventStarted flag then goes with a single rescue for the rest of the ninety seconds.
    ASSERT_EQ(RescueIds, std::vector<int32>{6});
    const FVertigyroMissionEvent& Rescue = *Creation.Director.FindEvent(6);
    EXPECT_EQ(Rescue.Name, "Rooftop Rescue 6");
    EXPECT_EQ(Rescue.Victims, 1);
    EXPECT_TRUE(Creation.Director.BuildingFires[Record].bRooftopEventStarted);
}

// 500 starts over the fixture city while fires spread and events end: the director's saved block
// after each, hashed, against the reference list.
TEST(MissionEventCreation, AGoldenRunOverTheFixtureCity)
{
    // The order of this list is part of the reference: moving or adding an entry changes which
    // type starts at which call. The last entry is no startable type and brings in failures.
    const int32 Types[] = {Type::BuildingFire,  Type::CarFireEvent, Type::PlaneCrash,  Type::Train,
                           Type::Robber,        Type::Arsonist,     Type::Mugger,      Type::Burglar,
                           Type::RooftopRescue, Type::BoatRescue,   Type::TrainRescue, Type::Riot,
                           Type::TrafficJam,    Type::MedEvac,      Type::Transport,   Type::Ufo,
                           Type::Rescue};
    FCreation Run(3, 12345);
    // Besides the director's own seed there is the global generator of FMath, and both must start
    // from fixed values for the run to repeat.
    FMath::RandInit(1);
    Run.Host.bQuiet = true;
    ScriptFixtureCityCodes(Run.Host);
    for (FRecordingMissionHost::FScriptedCall* Call :
         {&Run.Host.PlaneCrash, &Run.Host.TrainCrash, &Run.Host.BoatRescue, &Run.Host.TrainRescue, &Run.Host.RobberCar,
          &Run.Host.JamVehicle, &Run.Host.CarFireVehicle})
    {
        Call->Default = Yes(70, 50);
    }
    Run.Host.EventPerson.Default = Yes();

    std::string Text;
    for (int32 Call = 0; Call < 500; ++Call)
    {
        // Steps through the 17 types by 7. As the two numbers share no factor, 17 calls in a row
        // use each type once, but neighbours in the list do not follow each other: the indices run
        // 0, 7, 14, 4.
        const int32 TypeFlags = Types[(Call * 7) % std::size(Types)];
        const int32 Id = Run.Director.TryStartEventOfType(TypeFlags);
        // Sixty ticks of one second between starts give flames time to spread, burn out and bring
        // rescues of their own.
        for (int32 Step = 0; Step < 60; ++Step)
        {
            Run.Director.SmoothedDeltaTime = 1 << 16;
            Run.Director.TickFlames();
        }
        // The oldest events end so that the table never stays full.
        if (Run.ActiveEvents() > 20)
        {
            for (int32 Index = 0; Index < static_cast<int32>(Run.Director.Events.size()); ++Index)
            {
                // Ends the active events whose id leaves the same remainder by 3 as the call
                // number, roughly a third of them. At call 100 the remainder is 1, so ids such as
                // 1, 4 and 7 end.
                if (Run.Director.Events[Index].bActive && (Run.Director.Events[Index].Id % 3) == Call % 3)
                {
                    Run.Director.EndEvent(Index);
                }
            }
        }

        // One line per call with the seed beside the hash. The first line that differs from the
        // reference tells at which call the run parted, and whether the draws changed or only the
        // saved data.
        Text += Printf("%3d type %7x id %3d seed %10u block %016llx\n", Call, TypeFlags, Id, Run.Director.Seed,
                       static_cast<unsigned long long>(HashSavedBlock(Run.Director)));
    }
    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(std::vector<uint8>(Text.begin(), Text.end()),
                                  "Tests/Fixtures/Missions/MissionDirector/EventCreationRun.txt", Message))
        << Message;
}
