// Ten minutes of city jobs through the game mode on the fixture city, with a firebomb that the
// player puts out, checked frame by frame.
#include "Missions/VertigyroMissionSystemActor.h"

#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroGameMode.h"
#include "Missions/Director/VertigyroMissionMessage.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Missions/MissionDirectorBlockHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

// Keeps what the director sends out and which buildings fell.
class AVertigyroSmokeMissionSystem : public AVertigyroMissionSystemActor
{
    // The counts and lists here are filled by the overrides below while the world ticks, and
    // RunCityJobs reads them through its own pointer.
    DECLARE_CLASS(AVertigyroSmokeMissionSystem, AVertigyroMissionSystemActor)

public:
    std::vector<FVertigyroMissionMessage> Messages;
    int32 QueuedSounds = 0;
    std::map<std::pair<int32, int32>, int32> Falls; // by tile: demolitions of a standing building
    // Frames drawn, and the first whose flame cards did not match the flames burning as they were
    // drawn (a flame lit later in the same frame has its card the next one).
    int32 DrawnFrames = 0;
    // Minus one means no mismatch so far. Otherwise it holds a count of draws, which need not
    // equal the loop's frame number.
    int32 FirstUnmatchedFrame = -1;

    // Like the other overrides, this one records the call and still passes it on, so the mission
    // system behaves as it would without the recording.
    void PostMessage(const FVertigyroMissionMessage& Message) override
    {
        Messages.push_back(Message);
        AVertigyroMissionSystemActor::PostMessage(Message);
    }
    void QueueSound(int32 Slot, int32 Unused) override
    {
        ++QueuedSounds;
        AVertigyroMissionSystemActor::QueueSound(Slot, Unused);
    }
    void DrawFireCards(std::span<const FVertigyroFireCardRequest> Cards, double TimeSeconds,
                       const FVector& ViewLocation) override
    {
        // The flames are counted before the base class draws, because the cards handed in describe
        // the flames at this moment.
        const auto Burning = std::count_if(Director.Flames.begin(), Director.Flames.end(),
                                           [](const auto& Flame) { return Flame.bActive; });
        const auto FlameCards =
            std::count_if(Cards.begin(), Cards.end(), [](const auto& Card) { return Card.Flags == 0; });
        // Only the first mismatch is kept, since later ones may just follow from it.
        if (Burning != FlameCards && FirstUnmatchedFrame < 0)
        {
            FirstUnmatchedFrame = DrawnFrames;
        }
        ++DrawnFrames;
        AVertigyroMissionSystemActor::DrawFireCards(Cards, TimeSeconds, ViewLocation);
    }
    void DemolishBuilding(int32 X, int32 Y, int32 BuildingSize) override
    {
        // The building code is read before and after the call. A call on a tile that is already
        // empty, or one that leaves the building up, is therefore not counted as a fall.
        const bool bStanding = GetTileBuildingCode(X, Y) != 0;
        AVertigyroMissionSystemActor::DemolishBuilding(X, Y, BuildingSize);
        if (bStanding && GetTileBuildingCode(X, Y) == 0)
        {
            ++Falls[{X, Y}];
        }
    }
};
IMPLEMENT_CLASS(AVertigyroSmokeMissionSystem);

namespace
{
constexpr float FrameSeconds = 1.0f / 20.0f;
constexpr int32 Frames = 10 * 60 * 20;
// The repeat runs half as long, beside the whole run, so the two checks take the time of one.
constexpr int32 RepeatFrames = Frames / 2;
// Frame 1200 is one minute in at 20 frames a second. Both run lengths, 12000 and 6000 frames,
// reach it.
constexpr int32 FirebombFrame = 60 * 20;
constexpr int32 DouseEveryFrames = 2 * 20;
// Frame 10800 leaves the last minute of a whole run for free roam. The repeat runs stop at 6000
// and never get there.
constexpr int32 FreeRoamFrame = 9 * 60 * 20;
constexpr int32 GoalMessageCode = 80;
constexpr int32 DouseStrength = 8 << 16;

struct FSmokeRun
{
    uint64 Hash = 0;
    int32 Points = 0;
    std::vector<int32> FirebombEvents;
    // Filled only by a whole run. It stays 0 in the shorter runs, so comparing it between them
    // would prove nothing.
    int32 FireEventsStarted = 0;
};

bool IsTileOrNone(int32 Value)
{
    // Minus one stands for no tile, and 0 to 127 are the tiles of one map axis.
    return Value >= -1 && Value <= 127;
}

// The books are checked at the end of a whole run only.
FSmokeRun RunCityJobs(int32 FrameCount)
{
    // People and traffic draw from the engine's shared generator too; both runs start it alike.
    FMath::RandInit(7);
    // The fixture is given the recording class to create, which is what makes the static_cast on
    // its Missions pointer valid.
    FMissionSystemCity Test(AVertigyroSmokeMissionSystem::StaticClass());
    auto* const Missions = static_cast<AVertigyroSmokeMissionSystem*>(Test.Missions);
    AVertigyroGameMode* const GameMode = Test.World->SpawnActor<AVertigyroGameMode>();
    Test.BeginPlay();
    EXPECT_TRUE(Missions->bFireRenderReady);
    Test.Tick(1, 0.0f);
    GameMode->VyrCityJobs(1);
    EXPECT_EQ(Missions->Director.Tier, 2);
    EXPECT_EQ(Missions->Director.ActiveParams.Ctrl9, 100);

    FSmokeRun Run;
    const FIntPoint House = Test.FindTileWithCode(113);
    FVertigyroMissionDirector& Director = Missions->Director;
    int32 EventsBeforeFreeRoam = 0;
    for (int32 Frame = 0; Frame < FrameCount; ++Frame)
    {
        if (Frame == FirebombFrame)
        {
            Test.Pilot->SetActorLocation(Test.TileCentre(House.X, House.Y) + FVector(150.0, 0.0, 0.0));
            // The next id is noted before the firebombs land. Active fire events with this id or a
            // later one are then the firebomb's own, and fires already burning in the city are
            // left out.
            const int32 FirstId = Director.NextEventId;
            GameMode->VyrArsonFirebomb(30, true);
            for (const FVertigyroMissionEvent& Event : Director.Events)
            {
                if (Event.bActive && (Event.TypeFlags & 0x1) && Event.Id >= FirstId)
                {
                    Run.FirebombEvents.push_back(Event.Id);
                }
            }
        }
        // The first dousing comes at frame 1240, two seconds after the firebomb, then one follows
        // every 40 frames. The fire gets time to burn before it is fought.
        if (Frame > FirebombFrame && Frame % DouseEveryFrames == 0)
        {
            for (const FVertigyroMissionFlame& Flame : Director.Flames)
            {
                // Point is filled in by GetFlameWorldPoint, so it may be used only when that call
                // returns true. The cheaper tests come first and limit the dousing to the
                // firebomb's flames; other fires are left to the director.
                FVector Point;
                if (Flame.bActive &&
                    std::count(Run.FirebombEvents.begin(), Run.FirebombEvents.end(), Flame.EventId) > 0 &&
                    Missions->GetFlameWorldPoint(Flame, Point))
                {
                    Missions->DouseCarsAt(Point, DouseStrength);
                }
            }
        }
        if (Frame == FreeRoamFrame)
        {
            GameMode->VyrFreeRoam(0);
            // The id is read after the switch and before the next tick, so any event started
            // during the last minute shows up as a higher id at the end.
            EventsBeforeFreeRoam = Director.NextEventId;
        }
        Test.Tick(1, FrameSeconds);

        int32 Running = 0;
        int32 Pending = 0;
        for (const FVertigyroMissionEvent& Event : Director.Events)
        {
            if (!Event.bActive)
            {
                continue;
            }
            // The conditional picks one of the two counters and the increment applies to that one,
            // so an active event that is not pending counts as running.
            ++(Event.State == EVertigyroMissionEventState::Pending ? Pending : Running);
            EXPECT_TRUE(IsTileOrNone(Event.TileX) && IsTileOrNone(Event.TileY)) << Frame << " " << Event.Name;
            EXPECT_TRUE(IsTileOrNone(Event.TargetX) && IsTileOrNone(Event.TargetY)) << Frame << " " << Event.Name;
        }
        const int32 Burning = static_cast<int32>(
            std::count_if(Director.Flames.begin(), Director.Flames.end(), [](const auto& F) { return F.bActive; }));
        // The director keeps these totals itself. They are compared with a fresh count every
        // frame, so a missed update shows on the frame where it happens.
        EXPECT_EQ(Director.RunningEventCount, Running) << Frame;
        EXPECT_EQ(Director.PendingEventCount, Pending) << Frame;
        EXPECT_EQ(Director.ActiveFlameCount, Burning) << Frame;
        EXPECT_EQ(Missions->FirstUnmatchedFrame, -1) << Frame << ": a card per burning flame";
        // Stop at the first bad frame, or one wrong counter could repeat its message for thousands
        // of frames.
        if (testing::Test::HasFailure())
        {
            break;
        }
    }

    EXPECT_GT(Missions->DrawnFrames, 0) << "the flames are drawn";
    EXPECT_FALSE(Run.FirebombEvents.empty()) << "thirty firebombs at tier 2 set the house alight";
    Run.Points = Director.Points;
    Run.Hash = HashSavedBlock(Director);
    if (FrameCount < Frames)
    {
        return Run;
    }
    for (const auto& [Tile, Count] : Missions->Falls)
    {
        // A second fall on the same tile would mean that a building came back and was demolished
        // again.
        EXPECT_EQ(Count, 1) << Tile.first << ", " << Tile.second;
        EXPECT_EQ(Test.Traffic->GetTileBuildingCode(Tile.first, Tile.second), 0);
    }
    int32 Goals = 0;
    bool bFirebombPaid = false;
    for (const FVertigyroMissionMessage& Message : Missions->Messages)
    {
        Goals += Message.Code == GoalMessageCode ? 1 : 0;
        Run.FireEventsStarted += Message.Kind == EVertigyroMissionMessageKind::Started && (Message.EventFlags & 0x1);
        const bool bFirebomb = std::count(Run.FirebombEvents.begin(), Run.FirebombEvents.end(), Message.EventId) > 0;
        // The Started message is left out, so only a positive value sent later for one of the
        // firebomb's events counts as payment.
        bFirebombPaid |= bFirebomb && Message.Kind != EVertigyroMissionMessageKind::Started && Message.Value > 0;
    }
    EXPECT_TRUE(bFirebombPaid) << "the doused fire pays";
    EXPECT_GT(Run.FireEventsStarted, 0);
    EXPECT_GT(Missions->QueuedSounds, 0) << "the dispatcher announces the fires";
    EXPECT_EQ(Goals, 1) << "the 100-point goal, once";
    EXPECT_EQ(Director.NextEventId, EventsBeforeFreeRoam) << "free roam starts nothing";
    return Run;
}
} // namespace

TEST(VertigyroMissionSystemSmoke, TenMinutesOfCityJobsKeepTheirBooks)
{
    // The result is not needed, because a run of full length makes all its checks inside
    // RunCityJobs.
    RunCityJobs(Frames);
}

TEST(VertigyroMissionSystemSmoke, CityJobsWithAFirebombRepeatExactly)
{
    const FSmokeRun First = RunCityJobs(RepeatFrames);
    // HasFailure stays true for the rest of the test, so a second run would break off after its
    // first frame and its hash would differ for that reason alone.
    if (testing::Test::HasFailure())
    {
        return;
    }
    const FSmokeRun Second = RunCityJobs(RepeatFrames);
    EXPECT_EQ(First.Hash, Second.Hash);
    EXPECT_EQ(First.Points, Second.Points);
    EXPECT_EQ(First.FirebombEvents, Second.FirebombEvents);
}
