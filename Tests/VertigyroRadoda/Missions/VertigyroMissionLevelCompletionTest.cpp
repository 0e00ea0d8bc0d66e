#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Input/Keys/InputCoreTypes.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Object/ObjectGlobals.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Cities/MissionSystemCity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

// A helicopter whose pad test the test sets.
class AVertigyroPadScriptedHelicopter : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AVertigyroPadScriptedHelicopter, AVertigyroHelicopterPawn)

public:
    bool bOverServiceRing = false;
    bool IsServicePadUnderCraft() const override { return bOverServiceRing; }
};
IMPLEMENT_CLASS(AVertigyroPadScriptedHelicopter);

// Writes down each event person asked for and spawns a plain agent, or fails while FailuresLeft lasts.
class AVertigyroBandScriptedTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(AVertigyroBandScriptedTraffic, AVertigyroTrafficSystemActor)

public:
    // One request as it was passed in, so that a test can check role, tile and figure for each
    // band member.
    struct FCall
    {
        int32 Role;
        int32 BehaviorClass;
        FIntPoint Tile;
        int32 EventId;
        std::string Figure;
    };
    std::vector<FCall> Calls;
    int32 FailuresLeft = 0;

    bool SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX, int32 TileY, int32 EventId,
                                 const std::string& FigureName, AVertigyroGroundAgent*& OutPerson) override
    {
        // The call is recorded before the failure check, so refused attempts count too: eight
        // failures and eight successes leave sixteen entries.
        Calls.push_back({PersonState, BehaviorClass, FIntPoint(TileX, TileY), EventId, FigureName});
        OutPerson = nullptr;
        if (FailuresLeft > 0)
        {
            --FailuresLeft;
            return false;
        }
        OutPerson = GetWorld()->SpawnActor<AVertigyroGroundAgent>();
        return true;
    }
};
IMPLEMENT_CLASS(AVertigyroBandScriptedTraffic);

namespace
{
// The particle pool's spawn forms as a take records them.
constexpr uint8 PuffForm = 1;
constexpr uint8 DirectionalForm = 4;
constexpr uint8 BurstForm = 5;

// The hook is a plain function that cannot carry state, so the spawns land in this global. It
// outlives a recording scope, so a test clears it before it counts.
std::vector<FVertigyroReplayEffectSpawn> GSpawns;
void KeepSpawn(const std::string&, const FVertigyroReplayEffectSpawn& Spawn)
{
    GSpawns.push_back(Spawn);
}
// Reduces the recorded spawns to their forms in spawn order, so a whole launch can be compared
// with one list.
std::vector<uint8> Forms()
{
    std::vector<uint8> Result;
    for (const FVertigyroReplayEffectSpawn& Spawn : GSpawns)
    {
        Result.push_back(Spawn.Form);
    }
    return Result;
}
// The effect spawns a take would record.
struct FRecordingScope
{
    // Recording is on only while the scope lives; the destructor removes the hook even when a test
    // returns early, so later tests do not write into the list.
    FRecordingScope()
    {
        GVertigyroReplayRecording = true;
        SetReplayEffectSpawnHook(&KeepSpawn);
    }
    ~FRecordingScope()
    {
        SetReplayEffectSpawnHook(nullptr);
        GVertigyroReplayRecording = false;
    }
    void Clear() const { GSpawns.clear(); }
};

constexpr const char* Prompt = "Level Complete! Press Enter to advance to level select.";
constexpr int32 GoalCity = 1; // a 100-point goal and a 500-Bucks bonus
constexpr int32 Bonus = 500;

// The goal city in city jobs with its goal met, on the scripted traffic, with the front end's
// travel caught by a bare engine.
class VertigyroMissionLevelCompletionTest : public testing::Test
{
protected:
    // The cast holds because the fixture city is built with this traffic class. A failed assertion
    // here keeps the test body from running, so the tests can use Site without checking it.
    void SetUp() override
    {
        GEngine = NewObject<UEngine>(nullptr, "LevelCompletionTestEngine");
        Test.BeginPlay();
        Traffic = static_cast<AVertigyroBandScriptedTraffic*>(Test.Traffic);
        Site = Traffic->HangarSiteTile;
        ASSERT_TRUE(Site.X >= 0 && Site.X < 125 && Site.Y >= 0 && Site.Y < 125) << "the fixture city has a hangar site";
        StartGoalCity(EVertigyroMissionSessionMode::CityJobs);
    }
    void TearDown() override
    {
        // The engine is destroyed and purged while GEngine still points to it; the pointer is
        // cleared last.
        GEngine->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
        GEngine = nullptr;
    }
    // Starts a session in the goal city with the 100 points its goal asks for. It can be called
    // again in the same test to switch the mode.
    void StartGoalCity(EVertigyroMissionSessionMode Mode)
    {
        Test.Missions->StartSession(Mode, GoalCity, false);
        Test.Missions->Director.Points = 100;
        // City jobs find the goal met themselves; the other modes never look.
        Test.Missions->Director.bLevelGoalReached = Mode != EVertigyroMissionSessionMode::CityJobs;
    }
    // Puts the pilot into a scripted craft 3000 above the hangar site's tile. Its pad test starts
    // out false, so the pilot counts as away until the test sets bOverServiceRing.
    AVertigyroPadScriptedHelicopter* Board()
    {
        AVertigyroPadScriptedHelicopter* const Helicopter = Test.World->SpawnActor<AVertigyroPadScriptedHelicopter>();
        Helicopter->SetActorLocation(Test.TileCentre(Site.X, Site.Y) + FVector(0.0, 0.0, 3000.0));
        Test.Player->Possess(Helicopter);
        return Helicopter;
    }
    // Holds the key for two ticks and releases it for one, so that a second call is a new press
    // and not the old one still held.
    void PressAndTick(const FKey& Key)
    {
        Test.Player->InputKey(Key, IE_Pressed, 1.0f, false);
        Test.Tick(2);
        Test.Player->InputKey(Key, IE_Released, 0.0f, false);
        Test.Tick(1);
    }
    bool ShowsPrompt() const
    {
        const std::vector<FVertigyroMessageLogEntry>& Entries = Test.Missions->MessageLogEntries;
        return std::any_of(Entries.begin(), Entries.end(),
                           [](const FVertigyroMessageLogEntry& Entry) { return Entry.Text == Prompt; });
    }
    // Counts every attempt since the fixture was built, refused ones included; it is never reset
    // between sessions.
    int32 BandCalls() const
    {
        return static_cast<int32>(std::count_if(Traffic->Calls.begin(), Traffic->Calls.end(),
                                                [](const auto& Call) { return Call.Figure == "TubaExpert"; }));
    }
    // Gives the first craft in the iterator's order, or null when the world has none.
    AVertigyroHelicopterPawn* FirstHelicopter() const
    {
        TActorIterator<AVertigyroHelicopterPawn> First(Test.World.World);
        return First ? *First : nullptr;
    }
    UVertigyroSessionSubsystem* Session() const { return UVertigyroSessionSubsystem::Get(Test.World.GameInstance); }
    UVertigyroCareerSubsystem* Career() const { return UVertigyroCareerSubsystem::Get(Test.World.GameInstance); }

    FMissionSystemCity Test{nullptr, AVertigyroBandScriptedTraffic::StaticClass()};
    AVertigyroBandScriptedTraffic* Traffic = nullptr;
    FIntPoint Site;
};
} // namespace

// Follows one flight: the goal is found on the first tick, the band and fireworks start with the
// pilot away, and the prompt comes and goes with the pad test.
TEST_F(VertigyroMissionLevelCompletionTest, TheGoalMetAirborneStartsTheBandAndThePromptFollowsTheServiceRing)
{
    AVertigyroPadScriptedHelicopter* const Helicopter = Board();
    Test.Tick(1);
    ASSERT_TRUE(Test.Missions->Director.bLevelGoalReached);
    EXPECT_EQ(Test.Missions->LevelCompletion.BandMembers.size(), 8u);
    EXPECT_TRUE(Test.Missions->LevelCompletion.bBandSpawned);
    EXPECT_FALSE(Test.Missions->LevelCompletion.bBandArrived);
    EXPECT_FALSE(ShowsPrompt());
    Test.Tick(20);
    // After 21 ticks there are still only the first eight requests, so the band is not asked for
    // again each tick.
    EXPECT_EQ(BandCalls(), 8) << "one band";
    EXPECT_FALSE(Test.Missions->LevelCompletion.FireworkShells.empty()) << "fireworks rise while the pilot is away";

    Helicopter->bOverServiceRing = true;
    Test.Tick(1);
    EXPECT_TRUE(ShowsPrompt());
    EXPECT_TRUE(Test.Missions->LevelCompletion.bBandArrived);
    const FVertigyroMessageLogEntry& Line = Test.Missions->MessageLogEntries.front();
    EXPECT_EQ(Line.Colour, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
    // Many more ticks with nothing changed: the prompt must stay as long as the pilot is home.
    Test.Tick(200);
    EXPECT_TRUE(ShowsPrompt()) << "the prompt never expires";

    Helicopter->bOverServiceRing = false;
    Test.Tick(1);
    EXPECT_FALSE(ShowsPrompt());
    EXPECT_FALSE(Test.Missions->LevelCompletion.bPromptShown);
}

TEST_F(VertigyroMissionLevelCompletionTest, EnterTwicePaysOnceAndHandsTheCareerToTheFrontEnd)
{
    AVertigyroPadScriptedHelicopter* const Helicopter = Board();
    Helicopter->bOverServiceRing = true;
    // Values unlike those a city without a helicopter hands over (type 4, mask 3, no rounds), so
    // the checks at the end show that they came from this craft.
    Helicopter->ActiveHelicopterTypeIndex = 2;
    Helicopter->EquipmentState.CareerEquipmentMask = 0x15;
    Helicopter->EquipmentState.CareerTearGasRounds = 6;
    Test.Tick(1);
    // Read after the goal is found and before any key, so that the only difference later is the
    // bonus.
    const int32 Money = Test.Missions->Director.Money;

    // Outside the base the key does nothing.
    Helicopter->bOverServiceRing = false;
    PressAndTick(EKeys::Enter);
    EXPECT_FALSE(GEngine->HasPendingTravel());
    EXPECT_EQ(Test.Missions->Director.Money, Money);

    Helicopter->bOverServiceRing = true;
    PressAndTick(EKeys::Enter);
    // A second accept, by another key, while travel is already pending. The money must have grown
    // by 500 and not by 1000.
    PressAndTick(EKeys::Virtual_Gamepad_Accept);
    EXPECT_EQ(Test.Missions->Director.Money, Money + Bonus);
    EXPECT_TRUE(GEngine->HasPendingTravel());
    EXPECT_EQ(Session()->CompletedCareerCityIndex, GoalCity);
    EXPECT_TRUE(Session()->bReturnToCareerSelect);
    const FVertigyroCareerCityTransfer& Transfer = Career()->PendingCityTransfer;
    EXPECT_TRUE(Transfer.bValid);
    EXPECT_EQ(Transfer.Cash, Money + Bonus);
    EXPECT_EQ(Transfer.ActiveHelicopterTypeIndex, 2);
    EXPECT_EQ(Transfer.CareerEquipmentMask, 0x15);
    EXPECT_EQ(Transfer.CareerTearGasRounds, 6);
}

TEST_F(VertigyroMissionLevelCompletionTest, ThePilotOnFootIsHomeOnTheHangarSitesTiles)
{
    struct FCase
    {
        FIntPoint Offset;
        bool bHome;
    };
    // The home tiles run from the site's own tile to three further on each axis; an offset of 4 or
    // -1 is just outside. The outside cases follow home ones, so they also check that the prompt
    // is taken away again.
    const FCase Cases[] = {{{0, 0}, true}, {{3, 3}, true}, {{3, 0}, true}, {{4, 0}, false}, {{0, -1}, false}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Offset.X << ", " << Case.Offset.Y);
        Test.Pilot->SetActorLocation(Test.TileCentre(Site.X + Case.Offset.X, Site.Y + Case.Offset.Y));
        Test.Tick(1);
        EXPECT_EQ(ShowsPrompt(), Case.bHome);
    }
    // Without any helicopter the next city gets the career's first craft and equipment.
    while (AVertigyroHelicopterPawn* const Parked = FirstHelicopter())
    {
        // Type 1 differs from the type 4 expected below, so a value read from a removed craft
        // would show. The loop ends once the iterator no longer finds a craft.
        Parked->ActiveHelicopterTypeIndex = 1;
        Parked->Destroy();
    }
    Test.Pilot->SetActorLocation(Test.TileCentre(Site.X + 1, Site.Y + 1));
    PressAndTick(EKeys::Gamepad_FaceButton_Bottom);
    const FVertigyroCareerCityTransfer& Transfer = Career()->PendingCityTransfer;
    ASSERT_TRUE(Transfer.bValid);
    // The fallback handed over when no craft is left to ask.
    EXPECT_EQ(Transfer.ActiveHelicopterTypeIndex, 4);
    EXPECT_EQ(Transfer.CareerEquipmentMask, 3);
    EXPECT_EQ(Transfer.CareerTearGasRounds, 0);
}

TEST_F(VertigyroMissionLevelCompletionTest, AWalkingPilotHandsOverTheFirstHelicopterInTheWorld)
{
    // The pilot's parked craft comes first; a later one is not asked.
    AVertigyroHelicopterPawn* const Parked = FirstHelicopter();
    ASSERT_NE(Parked, nullptr);
    AVertigyroHelicopterPawn* const Later = Test.World->SpawnActor<AVertigyroHelicopterPawn>();
    Later->ActiveHelicopterTypeIndex = 3;
    Parked->ActiveHelicopterTypeIndex = 1;
    Parked->EquipmentState.CareerEquipmentMask = 0x7;
    Parked->EquipmentState.CareerTearGasRounds = 2;
    // Called directly, without a key or a met goal, so only the choice of craft is tested. Type 3
    // in the transfer would mean that the later craft was read.
    Test.Missions->StoreCareerCityTransfer();
    const FVertigyroCareerCityTransfer& Transfer = Career()->PendingCityTransfer;
    EXPECT_EQ(Transfer.ActiveHelicopterTypeIndex, 1);
    EXPECT_EQ(Transfer.CareerEquipmentMask, 0x7);
    EXPECT_EQ(Transfer.CareerTearGasRounds, 2);
}

// Sets up everything else that ends a level, points, pilot at home and Enter pressed, so the mode
// alone must hold it back.
TEST_F(VertigyroMissionLevelCompletionTest, OnlyCityJobsEndALevel)
{
    for (const EVertigyroMissionSessionMode Mode :
         {EVertigyroMissionSessionMode::FreeRoam, EVertigyroMissionSessionMode::SingleMission,
          EVertigyroMissionSessionMode::UserCityJobs})
    {
        SCOPED_TRACE(static_cast<int32>(Mode));
        StartGoalCity(Mode);
        Test.Pilot->SetActorLocation(Test.TileCentre(Site.X, Site.Y));
        PressAndTick(EKeys::Enter);
        // The count runs over all modes, so zero in the last pass also covers the earlier ones.
        EXPECT_EQ(BandCalls(), 0);
        EXPECT_FALSE(ShowsPrompt());
        EXPECT_TRUE(Test.Missions->LevelCompletion.FireworkShells.empty());
        EXPECT_FALSE(GEngine->HasPendingTravel());
        EXPECT_FALSE(Career()->PendingCityTransfer.bValid);
    }
}

TEST_F(VertigyroMissionLevelCompletionTest, TheBandStandsInTwoRowsAndAFailedSpawnIsRetried)
{
    // Exactly one band's worth of failures: the first tick uses them up and the second tick's
    // eight requests succeed.
    Traffic->FailuresLeft = 8;
    Test.Tick(1);
    EXPECT_FALSE(Test.Missions->LevelCompletion.bBandSpawned);
    EXPECT_EQ(BandCalls(), 8);
    Test.Tick(1);
    ASSERT_EQ(BandCalls(), 16);
    ASSERT_EQ(Test.Missions->LevelCompletion.BandMembers.size(), 8u);
    for (int32 Index = 0; Index < 8; ++Index)
    {
        SCOPED_TRACE(Index);
        // Skips the eight refused requests to reach the ones that made the band.
        const AVertigyroBandScriptedTraffic::FCall& Call = Traffic->Calls.at(8 + Index);
        EXPECT_EQ(Call.Role, Index == 0 ? 17 : 18);
        EXPECT_EQ(Call.BehaviorClass, 18);
        EXPECT_EQ(Call.EventId, -1);
        // Four to a row: index 6 stands at 6 % 4 = 2 across and 6 / 4 = 1 down from the site.
        EXPECT_EQ(Call.Tile, FIntPoint(Site.X + Index % 4, Site.Y + Index / 4));
        const AVertigyroGroundAgent* const Member = Test.Missions->LevelCompletion.BandMembers[Index].Get();
        ASSERT_NE(Member, nullptr);
        EXPECT_TRUE(Member->bVictoryBand);
        // Heads repeat after five members: indices 0 to 4 give 1, 4, 7, 10 and 13, and index 5
        // starts again at 1.
        EXPECT_EQ(Member->HeadVariant, (Index % 5) * 3 + 1);
    }

    // A restored state forgets the band but the figures stay: they are taken back, not doubled.
    Test.Missions->ResetLevelCompletion();
    EXPECT_TRUE(Test.Missions->LevelCompletion.BandMembers.empty());
    Test.Tick(1);
    // Still sixteen requests although the list has eight members again, so the standing agents
    // were found and not spawned anew.
    EXPECT_EQ(BandCalls(), 16);
    EXPECT_EQ(Test.Missions->LevelCompletion.BandMembers.size(), 8u);
    EXPECT_TRUE(Test.Missions->LevelCompletion.bBandSpawned);
}

TEST_F(VertigyroMissionLevelCompletionTest, FireworksRiseAndBurstInTwoColoursFromTheSeededGenerator)
{
    const FRecordingScope Recording;
    FVertigyroLevelCompletionState& State = Test.Missions->LevelCompletion;

    struct FShow
    {
        FVector FirstBurstPoint;
        std::vector<FLinearColor> Colours;
    };
    // Runs one firework show from a given seed and returns its first burst point and colours.
    // Reset, interval and seed are set before the first tick, so two runs with one seed start from
    // the same state.
    const auto Show = [&](int32 Seed)
    {
        FShow Result;
        Test.Missions->ResetLevelCompletion();
        State.FireworkInterval = 0.5f;
        FMath::RandInit(Seed);
        Recording.Clear();
        Test.Missions->TickFireworks(0.25f);
        EXPECT_TRUE(GSpawns.empty()) << "nothing before the first interval";
        // The two quarter seconds add up to the interval of 0.5, so this call launches the first
        // rocket.
        Test.Missions->TickFireworks(0.25f);
        // The rocket: its spark, four puffs up to the apex and a shell there.
        EXPECT_EQ(Forms(), (std::vector<uint8>{DirectionalForm, PuffForm, PuffForm, PuffForm, PuffForm}));
        // The checks below index five spawns and take the first shell, so a launch that went wrong
        // ends the show here.
        if (GSpawns.size() != 5 || State.FireworkShells.size() != 1)
        {
            ADD_FAILURE() << "no launch";
            return Result;
        }
        // A copy, because the later ticks change the list the shell sits in.
        const FVertigyroFireworkShell Shell = State.FireworkShells.front();
        const FVector Launch(GSpawns[0].Location[0], GSpawns[0].Location[1], GSpawns[0].Location[2]);
        EXPECT_EQ(FVector(GSpawns[0].Color[0], GSpawns[0].Color[1], GSpawns[0].Color[2]), FVector(1.0, 0.9f, 0.6f));
        EXPECT_NEAR(GSpawns[4].Location[2], Shell.BurstPoint.Z, 0.01);
        // The second puff is halfway up and the fourth at the apex: a rise of 3000 puts them at
        // 1500 and 3000 above the launch.
        EXPECT_NEAR(GSpawns[2].Location[2], (Launch.Z + Shell.BurstPoint.Z) / 2.0, 0.01);
        EXPECT_GE(Shell.BurstPoint.Z - Launch.Z, 2500.0);
        EXPECT_LE(Shell.BurstPoint.Z - Launch.Z, 4500.0);
        EXPECT_FLOAT_EQ(Shell.FuseSeconds, 1.8f);
        EXPECT_NE(Shell.ColourA, Shell.ColourB);
        Result.FirstBurstPoint = Shell.BurstPoint;

        // The fuse burns out: a ring in the first colour and 24 sparks; then the next rocket.
        Recording.Clear();
        // This one step burns the fuse and also passes the launch interval. The burst makes 1 + 24
        // spawns and the new rocket 5, so 30 in all, with 24 + 1 = 25 directional ones.
        Test.Missions->TickFireworks(1.8f);
        const std::vector<uint8> Forms1 = Forms();
        EXPECT_EQ(Forms1.size(), 30u);
        EXPECT_EQ(std::count(Forms1.begin(), Forms1.end(), BurstForm), 1);
        EXPECT_EQ(std::count(Forms1.begin(), Forms1.end(), DirectionalForm), 25);
        if (!GSpawns.empty())
        {
            // The burst is recorded before the new rocket, so the first spawn is the ring.
            EXPECT_EQ(FLinearColor(GSpawns[0].Color[0], GSpawns[0].Color[1], GSpawns[0].Color[2], GSpawns[0].Color[3]),
                      Shell.ColourA);
        }
        for (int32 Launches = 0; Launches < 4; ++Launches)
        {
            Test.Missions->TickFireworks(1.5f);
            for (const FVertigyroFireworkShell& Next : State.FireworkShells)
            {
                EXPECT_NE(Next.ColourA, Next.ColourB);
                // A shell with a fuse of 1.8 seconds outlasts a step of 1.5, so its colour can be
                // gathered more than once; two runs of one seed still give the same list.
                Result.Colours.push_back(Next.ColourA);
            }
        }
        return Result;
    };
    // The same seed must repeat the show exactly, even with a whole show in between, and another
    // seed must move the first burst.
    const FShow A = Show(7);
    const FShow Again = Show(7);
    const FShow Other = Show(8);
    EXPECT_EQ(A.FirstBurstPoint, Again.FirstBurstPoint);
    EXPECT_EQ(A.Colours, Again.Colours);
    EXPECT_NE(A.FirstBurstPoint, Other.FirstBurstPoint);

    // A bad frame time neither burns a fuse nor launches.
    const std::vector<FVertigyroFireworkShell> Before = State.FireworkShells;
    // Negative, NaN and infinite steps in turn; the shells left from the last show must keep their
    // number, and the first one its fuse.
    for (const float Bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        Test.Missions->TickFireworks(Bad);
    }
    ASSERT_EQ(State.FireworkShells.size(), Before.size());
    EXPECT_FLOAT_EQ(State.FireworkShells.front().FuseSeconds, Before.front().FuseSeconds);
}
