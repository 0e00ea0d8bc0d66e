/*
 * Plays 108,000 fixed ticks of a mission director against a scripted host and compares one line of
 * state for every 60 ticks with a golden file. In a tick the log is cleared, Play sends notices
 * for events that already have a life, the director ticks and checks its goal, and Observe reads
 * what was logged. Lives is the shared state: Observe records start ticks there, and Play measures
 * ages from them on later ticks. After the run the test checks nag spacing, two kinds of jam and
 * the award of one doused and one burned-out fire.
 */
#include "Missions/Director/VertigyroMissionDirector.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Cities/MissionFixtureCity.h"
#include "Fixtures/Missions/MissionDirectorBlockHash.h"
#include "Fixtures/Missions/MissionDirectorOnHost.h"
#include "Fixtures/Scopes/GoldenFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

// Thirty minutes of a career city at 60 frames a second, the director alone on the fixture city:
// every spawn and claim succeeds, and a script plays the pilot by sending the notices that tools
// and passengers would send at set ages of each event.

namespace
{
namespace Type = EVertigyroMissionEventType;
namespace State = EVertigyroMissionEventState;
namespace Notice = EVertigyroMissionNotice;
namespace Kind = EVertigyroMissionMessageKind;

constexpr int32 TicksPerSecond = 60;
constexpr int32 SessionTicks = 30 * 60 * TicksPerSecond;
constexpr int32 LevelGoal = 3000;

// The order of the tests decides the category, since an event may carry several flags. One with
// both Rescue and Train counts as 3, not 1, because Rescue is asked first. Flags that match no
// test give 0, which the expected set of 1 to 7 would expose.
int32 CategoryOf(int32 Flags)
{
    if ((Flags & Type::Rescue) != 0)
    {
        return 3;
    }
    if ((Flags & (Type::BuildingFire | Type::CarFire | Type::PlaneCrash | Type::Train)) != 0)
    {
        return 1;
    }
    if ((Flags & Type::AnyCrime) != 0)
    {
        return 2;
    }
    if ((Flags & Type::Riot) != 0)
    {
        return 4;
    }
    if ((Flags & Type::TrafficJam) != 0)
    {
        return 5;
    }
    if ((Flags & Type::MedEvac) != 0)
    {
        return 6;
    }
    return (Flags & Type::Transport) != 0 ? 7 : 0;
}

bool IsNag(const FVertigyroMissionMessage& Message)
{
    return Message.Kind == Kind::Points && Message.Code >= 946 && Message.Code <= 950;
}

// What happened to one event, by tick of the session.
struct FEventLife
{
    int32 Flags = 0;
    int32 StartTick = 0;
    // Only the first of these fixes Flags and StartTick, so ages keep running from the first
    // announcement when a jam is announced again. A value of 0 marks a life made by some other
    // message or call for that id.
    int32 Starts = 0; // Started messages: a jam that forms is announced again
    std::vector<int32> NagTicks;
    // Ticks count from 1, so -1 in ReleaseTick or EndTick can't be mistaken for a real tick and
    // means that it hasn't happened.
    int32 ReleaseTick = -1;
    int32 EndTick = -1;
    int32 AwardPoints = 0;
    bool bFirstJam = false;
};

// As the actor: boats and trains bring their people aboard as they start, and an award is seen with
// the record it was paid from.
struct FSessionHost : FRecordingMissionHost
{
    // Holds copies, because the director no longer finds an event by its id once it has ended. The
    // checks after the run keep pointers into this map, which stay valid as std::map doesn't move
    // its elements.
    std::map<int32, FVertigyroMissionEvent> PaidRecords;

    bool StartBoatRescue(int32 EventId, int32 RescueTime, int32 X, int32 Y, int32& OutX, int32& OutY) override
    {
        // The base call comes first, so the boat is logged and OutX and OutY are filled before the
        // notice goes back into the director. That notice arrives while the director is still
        // inside its own call to the host.
        const bool bStarted = FRecordingMissionHost::StartBoatRescue(EventId, RescueTime, X, Y, OutX, OutY);
        Director->HandleNotice(Notice::VictimAdded, EventId, 2, false);
        return bStarted;
    }

    bool StartTrainRescue(int32 EventId, int32 RescueTime, int32& OutX, int32& OutY) override
    {
        const bool bStarted = FRecordingMissionHost::StartTrainRescue(EventId, RescueTime, OutX, OutY);
        Director->HandleNotice(Notice::VictimAdded, EventId, 3, false);
        return bStarted;
    }

    void PostMessage(const FVertigyroMissionMessage& Message) override
    {
        // The record has to be copied while the Ended message is being posted, when FindEvent can
        // still return it. If it returns null, no copy is kept, and the later lookup with at()
        // would throw for such a building fire.
        if (Message.Kind == Kind::Ended)
        {
            if (const FVertigyroMissionEvent* Event = Director->FindEvent(Message.EventId))
            {
                PaidRecords[Message.EventId] = *Event;
            }
        }
        FRecordingMissionHost::PostMessage(Message);
    }
};

struct FSession : TMissionDirectorOnHost<FSessionHost>
{
    std::map<int32, FEventLife> Lives;
    int32 GoalMessages = 0;
    int32 UnannouncedStarts = 0;
    int32 CountMismatches = 0;
    bool bSawJam = false;

    FSession() : TMissionDirectorOnHost(4242)
    {
        // Fixed seeds make the session repeat exactly, which the golden comparison depends on.
        // Changing a seed, or adding a random draw anywhere in the run, changes the lines that
        // follow.
        FMath::RandInit(1);
        ScriptGrantingFixtureCity(Host);
        // Tier 4: every type of every category.
        Director.CareerCities = {MakeCareerCityParams(3, {1, 1, 1, 1, 1, 1, 1}, LevelGoal)};
        // The list must be filled first, as selecting an index outside it fails. With seven equal
        // weights the category thresholds rise in steps of 14, so all categories get the same
        // share up to 98.
        Director.SelectCareerCity(0);
        Director.ResetScore();
    }

    void Send(int32 Code, int32 Id, int32 Count) { Director.HandleNotice(Code, Id, Count, false); }

    // The pilot's answer to an event of the given age.
    void Play(FVertigyroMissionEvent& Event, FEventLife& Life, int32 Age)
    {
        const int32 Id = Event.Id;
        const int32 Flags = Event.TypeFlags;
        // True on a single tick of an event's life, so a notice guarded by it goes out once. An
        // event first observed on tick 500 meets At(2) on tick 620; age 0 doesn't occur, because
        // Play runs before Observe within a tick.
        const auto At = [Age](int32 Seconds) { return Age == Seconds * TicksPerSecond; };
        if ((Flags & Type::TrafficJam) != 0)
        {
            if (At(2))
            {
                // The first jam is kept one car short of forming so that it runs into its release.
                // Later jams form, are announced a second time, and are cleared by the three cars
                // sent at 30 seconds.
                Send(Notice::JamCarAdded, Id, Life.bFirstJam ? 1 : 2); // two cars stay pending, three form
            }
            if (!Life.bFirstJam && At(30))
            {
                Send(Notice::CarUnjammed, Id, 3);
            }
        }
        else if ((Flags & Type::Rescue) != 0)
        {
            if (At(100))
            {
                Send(Notice::PersonPickedUp, Id, Event.Victims);
            }
            if (At(110))
            {
                Send(Notice::PersonRescued, Id, Event.Victims);
            }
        }
        else if ((Flags & (Type::PlaneCrash | Type::Train)) != 0 && Event.State == State::Pending)
        {
            if (At(5))
            {
                Send(Notice::DebrisAdded, Id, 2);
            }
            if (At(6))
            {
                Send(Notice::SetState, Id, State::Running);
            }
        }
        else if ((Flags & Type::CarFire) != 0)
        {
            if (At(20))
            {
                Send(Notice::VehicleDoused, Id, 1);
                Send(Notice::CarUnjammed, Id, 1);
            }
        }
        else if ((Flags & Type::MedEvac) != 0)
        {
            if (At(30))
            {
                Send(Notice::PersonPickedUp, Id, Event.Patients);
            }
            if (At(60))
            {
                Send(Notice::PersonMedevaced, Id, Event.Patients);
            }
        }
        else if ((Flags & Type::Transport) != 0)
        {
            if (At(80))
            {
                Send(Notice::PersonPickedUp, Id, Event.Passengers);
            }
            if (At(100))
            {
                Send(Notice::PersonTransported, Id, Event.Passengers);
            }
        }
        else if ((Flags & Type::Riot) != 0)
        {
            if (At(200))
            {
                Send(Notice::RioterDispersed, Id, Event.RiotSize / 2);
                // The calmed share takes the remainder, so that an odd crowd is fully dealt with.
                // As long as the first notice leaves RiotSize alone, 7 rioters give 3 dispersed
                // and 4 calmed.
                Send(Notice::RioterCalmed, Id, Event.RiotSize - Event.RiotSize / 2);
            }
        }
        else if ((Flags & Type::AnyCrime) != 0)
        {
            if (At((Flags & Type::Burglar) != 0 ? 100 : 160))
            {
                Send(Notice::CriminalCaught, Id, 1);
            }
        }
        if ((Flags & (Type::PlaneCrash | Type::Train)) != 0 && (Flags & Type::Rescue) == 0 && At(30))
        {
            Send(Notice::DebrisDoused, Id, Event.DebrisTotal);
        }
        // Even building fires are doused once a second from their tenth; odd ones burn out.
        if ((Flags & Type::BuildingFire) != 0 && Id % 2 == 0 && Age >= 10 * TicksPerSecond && Age % TicksPerSecond == 0)
        {
            for (int32 Index = 0; Index < static_cast<int32>(Director.Flames.size()); ++Index)
            {
                // Copied by value because DouseFiresAt works on the same flame table. The
                // arguments then stay as they were read, and flames put out by an earlier call in
                // this loop are skipped when their turn comes.
                const FVertigyroMissionFlame Flame = Director.Flames[Index];
                if (Flame.bActive && Flame.EventId == Id)
                {
                    Director.DouseFiresAt(Flame.TileX, Flame.TileY, Flame.OffsetX, Flame.OffsetZ, 1 << 16);
                }
            }
        }
    }

    // Reads what the director told the host during one tick.
    void Observe(int32 Tick)
    {
        const std::vector<std::string>& Calls = Host.Calls;
        for (size_t Index = 0; Index < Calls.size(); ++Index)
        {
            int32 Id = 0;
            // Checks order, which the message list alone can't show: a start for an event must be
            // followed directly by its sound. A start that is the last call of the tick counts as
            // unannounced too, and testing for that first keeps the lookup inside the log.
            if (std::sscanf(Calls[Index].c_str(), "PostMessage(5, %d,", &Id) == 1 && Id >= 0 &&
                (Index + 1 == Calls.size() || Calls[Index + 1] != "QueueSound(47, 150)"))
            {
                ++UnannouncedStarts;
            }
            if (std::sscanf(Calls[Index].c_str(), "ReleaseEventVehicles(%d)", &Id) == 1)
            {
                Lives[Id].ReleaseTick = Tick;
            }
        }
        for (const FVertigyroMissionMessage& Message : Host.Messages)
        {
            // The goal message shares the Started kind, so it is taken out before the lookup
            // below, which would otherwise create a life for its id and count a start there.
            if (Message.Kind == Kind::Started && Message.Code == 80)
            {
                ++GoalMessages;
                continue;
            }
            FEventLife& Life = Lives[Message.EventId];
            if (Message.Kind == Kind::Started)
            {
                if (Life.Starts++ == 0)
                {
                    Life.Flags = Message.EventFlags;
                    Life.StartTick = Tick;
                    // Must be worked out before bSawJam is updated on the next statement, or no
                    // jam would be the first. Later jams find bSawJam set and get false.
                    Life.bFirstJam = (Message.EventFlags & Type::TrafficJam) != 0 && !bSawJam;
                    bSawJam = bSawJam || Life.bFirstJam;
                }
            }
            else if (Message.Kind == Kind::Ended)
            {
                Life.EndTick = Tick;
                Life.AwardPoints = Message.Value;
            }
            else if (IsNag(Message))
            {
                Life.NagTicks.push_back(Tick);
            }
        }
        int32 Running = 0;
        int32 Pending = 0;
        for (const FVertigyroMissionEvent& Event : Director.Events)
        {
            if (Event.bActive)
            {
                ++(Event.State == State::Pending ? Pending : Running);
            }
        }
        // Recounts the table and compares it with the counters the director keeps, adding at most
        // 1 per tick even if both are off.
        CountMismatches += Running != Director.RunningEventCount || Pending != Director.PendingEventCount ? 1 : 0;
    }

    std::string HashLine(int32 Second) const
    {
        return Printf("%4d points %5d money %6d running %d pending %d flames %3d block %016llx\n", Second,
                      Director.Points, Director.Money, Director.RunningEventCount, Director.PendingEventCount,
                      Director.ActiveFlameCount, static_cast<unsigned long long>(HashSavedBlock(Director)));
    }
};
} // namespace

TEST(MissionSession, ThirtyMinutesOfACareerCity)
{
    FSession Session;
    std::string Text;
    for (int32 Tick = 1; Tick <= SessionTicks; ++Tick)
    {
        // Cleared before the notices rather than before the director's tick, since a notice can
        // itself end an event. Its messages then belong to the same tick, which the exact
        // 30-second jam check relies on.
        Session.Host.ClearLog();
        // Play gets a reference into Events, so what it sends must not resize that table during
        // the loop. Active events without a life are passed over, as they have no start tick to
        // measure from.
        for (FVertigyroMissionEvent& Event : Session.Director.Events)
        {
            if (Event.bActive && Session.Lives.count(Event.Id) != 0)
            {
                FEventLife& Life = Session.Lives[Event.Id];
                Session.Play(Event, Life, Tick - Life.StartTick);
            }
        }
        Session.Director.Tick(1.0f / TicksPerSecond);
        Session.Director.CheckLevelGoal();
        Session.Observe(Tick);
        if (Tick % TicksPerSecond == 0)
        {
            Text += Session.HashLine(Tick / TicksPerSecond);
        }
    }

    EXPECT_EQ(Session.UnannouncedStarts, 0);
    EXPECT_EQ(Session.CountMismatches, 0);
    // CheckLevelGoal runs on all 108,000 ticks, so a count of 1 also shows that the goal isn't
    // announced again once reached.
    EXPECT_EQ(Session.GoalMessages, 1);
    EXPECT_TRUE(Session.Director.bLevelGoalReached);

    std::set<int32> Categories;
    const FEventLife* FirstJam = nullptr;
    const FEventLife* FormedJam = nullptr;
    const FVertigyroMissionEvent* DousedFire = nullptr;
    const FVertigyroMissionEvent* BurnedFire = nullptr;
    std::map<const FVertigyroMissionEvent*, int32> FirePoints;
    int32 NagIntervals = 0;
    for (const auto& [Id, Life] : Session.Lives)
    {
        if (Life.Starts == 0)
        {
            continue; // rewards of notices without an event
        }
        Categories.insert(CategoryOf(Life.Flags));
        // Nags come each time the timer passes 75 s, starting from the event's start.
        int32 Previous = Life.StartTick;
        for (const int32 NagTick : Life.NagTicks)
        {
            // In ticks the allowed gap is 4500 to 4560. The second of slack applies to each gap
            // separately, as Previous moves to the nag just seen.
            EXPECT_GE(NagTick - Previous, 75 * TicksPerSecond) << "event " << Id;
            EXPECT_LE(NagTick - Previous, 76 * TicksPerSecond) << "event " << Id;
            Previous = NagTick;
            ++NagIntervals;
        }
        const bool bEnded = Life.EndTick >= 0;
        if (Life.bFirstJam)
        {
            FirstJam = &Life;
        }
        else if ((Life.Flags & Type::TrafficJam) != 0 && Life.Starts == 2 && bEnded && FormedJam == nullptr)
        {
            FormedJam = &Life;
        }
        // Compares for equality rather than testing the bit, so fires that started with further
        // flags are left out. Among the rest, the lowest id that was purely doused and the lowest
        // that purely burned out are taken, since the map is walked in id order.
        if (Life.Flags == Type::BuildingFire && bEnded)
        {
            const FVertigyroMissionEvent& Paid = Session.Host.PaidRecords.at(Id);
            const bool bDoused = Paid.FlamesDoused > 0 && Paid.FlamesBurnedOut == 0;
            const bool bBurnedOut = Paid.FlamesDoused == 0 && Paid.FlamesBurnedOut > 0;
            DousedFire = DousedFire == nullptr && bDoused ? &Paid : DousedFire;
            BurnedFire = BurnedFire == nullptr && bBurnedOut ? &Paid : BurnedFire;
            FirePoints[&Paid] = Life.AwardPoints;
        }
    }
    EXPECT_EQ(Categories, (std::set<int32>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_GT(NagIntervals, 10);

    ASSERT_NE(FirstJam, nullptr);
    EXPECT_EQ(FirstJam->Starts, 1);
    EXPECT_EQ(FirstJam->EndTick, -1); // released, never paid
    EXPECT_GE(FirstJam->ReleaseTick - FirstJam->StartTick, 90 * TicksPerSecond);
    EXPECT_LE(FirstJam->ReleaseTick - FirstJam->StartTick, 91 * TicksPerSecond);

    ASSERT_NE(FormedJam, nullptr);
    EXPECT_EQ(FormedJam->AwardPoints, 50);
    EXPECT_EQ(FormedJam->EndTick - FormedJam->StartTick, 30 * TicksPerSecond);

    // A fire's award: its spread and the saved bonus, whether doused or burned out.
    ASSERT_NE(DousedFire, nullptr);
    ASSERT_NE(BurnedFire, nullptr);
    for (const FVertigyroMissionEvent* Fire : {DousedFire, BurnedFire})
    {
        // One unspread fire is worth 50 points, and each area destroyed or building ignited takes
        // 50 away: 1 area and 2 buildings give 1 - 1 - 2 = -2, or -100. The bonus depends on the
        // lowest bit of AreasSaved, so 1 saved area adds it and 2 don't.
        const int32 Unspread = 1 - Fire->AreasDestroyed - Fire->BuildingsIgnited;
        EXPECT_EQ(FirePoints[Fire], (Fire->AreasSaved & 1) * Fire->BonusPoints + Unspread * 50) << Fire->Name;
    }

    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(std::vector<uint8>(Text.begin(), Text.end()),
                                  "Tests/Fixtures/Missions/MissionDirector/SessionSeconds.txt", Message))
        << Message;
}
