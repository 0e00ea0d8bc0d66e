/*
 * Spawns ground agents on small behaviour programs written to a temporary install and steps them
 * by hand with chosen frame times. SpawnBehavior fetches the shared program set for the agent's
 * root and fills its Person with attributes, a random seed and a first stack frame; StepBehavior
 * turns frame time into interpreter calls and handles timers, stops and releases around them.
 * ACountingMissions acts as the mission system in the same world and records what it is asked for.
 * The root and the person state have to be set before the behaviour starts, either through
 * deferred spawning or through SpawnPerson.
 */
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Behavior/VertigyroBehaviorOpcode.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Behavior/BehaviorGoldenSet.h"
#include "Fixtures/Behavior/BehaviorProgramBuilder.h"
#include "Fixtures/Behavior/PeopleTraceCapture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/BehaviorProgramInstall.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
using FBuilder = FBehaviorProgramBuilder;
constexpr uint16 Local = FBuilder::LocalKind;
constexpr uint16 Literal = FBuilder::LiteralKind;
constexpr uint16 Assign = 5;

// Counts what the stepping asks of the mission system.
class ACountingMissions : public AActor, public IVertigyroAgentMissions
{
    DECLARE_CLASS(ACountingMissions, AActor)

public:
    int32 ArsonFires = 0;
    // Holds the event id passed with each injury request, in call order.
    std::vector<int32> InjuryEvents;
    int32 ActiveEventId = -1;

    bool GetEventTargetTile(int32, int32&, int32&) const override { return false; }
    int32 FindEventIdWithFlags(int32) const override { return -1; }
    bool FindNearestFireTarget(int32, int32, int32, FVertigyroFireTarget&) const override { return false; }
    bool AreRiotLogsEnabled() const override { return true; }
    // The check for -1 matters because ActiveEventId starts at -1 too: without it a person with no
    // event would count as having an active one.
    bool IsEventActive(int32 EventId) const override { return EventId != -1 && EventId == ActiveEventId; }
    // The comma counts the call and then returns true, so the agent sees each throw as accepted.
    bool StartArsonFireAtAgent(const FVector&) override { return ++ArsonFires, true; }
    bool StartInjuryEventForAgent(AVertigyroGroundAgent*, int32 PreviousEventId) override
    {
        InjuryEvents.push_back(PreviousEventId);
        return true;
    }
};
IMPLEMENT_CLASS(ACountingMissions);

// Plain SpawnActor finishes the spawn before the root and the state are set, so SpawnBehavior is
// called here to start the program with them.
AVertigyroGroundAgent* SpawnPerson(FTestWorld& World, const FBehaviorProgramInstall& Install, int32 PersonState,
                                   double YawDegrees = 0.0)
{
    auto* Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(),
                                                           FTransform(FRotator(0.0, YawDegrees, 0.0), FVector()));
    Agent->OriginalGameRoot = Install.Folder.Path();
    Agent->InitialPersonState = PersonState;
    Agent->SpawnBehavior();
    return Agent;
}

// Repeats the agent's seed calculation from the comparison index and number of its name, cut to 16
// bits. For index 1 and number 0, Sum is 1 and the result is (0 + 64 + 1 + 0x79B9) ^ 1 = 0x79FB.
// The final | 1 makes the seed odd and so never 0.
uint16 ExpectedSeed(const FName& Name)
{
    const uint32 Index = Name.GetComparisonIndex();
    const uint32 Sum = static_cast<uint32>(Name.GetNumber()) + Index;
    return static_cast<uint16>(((((Sum >> 2) + (Sum << 6) + Index + 0x79B9u) & 0xFFFFu) ^ (Sum & 0xFFFFu)) | 1u);
}
} // namespace

TEST(VertigyroGroundAgentBehaviorStep, FifteenCallsASecondAtAnyFrameRateWithAtMostFourATick)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    struct FCase
    {
        float DeltaSeconds;
        std::vector<int32> CallsPerTick;
    };
    // Frame time times 15 is added up and whole calls are taken from it. At 1/60 s a tick adds
    // 0.25, so every fourth one makes a call; 1/5 s gives 3; a full second would give 15 but is
    // cut to 4; a frame of 0 gives none.
    const FCase Cases[] = {
        {1.0f / 60.0f, {0, 0, 0, 1, 0, 0, 0, 1}},
        {1.0f / 5.0f, {3, 3, 3}},
        {1.0f, {4, 4}},
        {0.0f, {0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        // A new agent per row starts with an empty accumulator, so no fraction carries over from
        // the row before.
        AVertigyroGroundAgent* const Walker = SpawnPerson(World, Install, EVertigyroPersonState::Ambient);
        ASSERT_TRUE(Walker->bBehaviorRunning);
        for (std::size_t Tick = 0; Tick < Case.CallsPerTick.size(); ++Tick)
        {
            const int32 Before = Walker->BehaviorRunCount;
            Walker->StepBehavior(Case.DeltaSeconds);
            EXPECT_EQ(Walker->BehaviorRunCount - Before, Case.CallsPerTick[Tick])
                << "dt " << Case.DeltaSeconds << " tick " << Tick;
        }
        EXPECT_LT(Walker->BehaviorAccumulator, 1.0f) << "calls past four are dropped, not carried";
        EXPECT_TRUE(Walker->bBehaviorRunning);
    }
}

TEST(VertigyroGroundAgentBehaviorStep, TheStartIsTheGoldenStartForTheSameSeedAndFacing)
{
    FBehaviorProgramInstall Install(GetGoldenBehaviorPrograms());
    FTestWorld World;
    for (const FGoldenPerson& Golden : GetGoldenPersons())
    {
        // Deferred spawning gives the agent its name, and with it the seed, before FinishSpawning
        // starts the behaviour, so the facing can still be chosen to fit.
        auto* Agent =
            World->SpawnActorDeferred<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
        const uint16 Seed = ExpectedSeed(Agent->GetFName());
        // MakeGoldenBehavior receives the seed but no facing, so the actor is turned to the facing
        // given by the seed's low three bits: 0x79FB & 7 is 3, which makes 135 degrees.
        Agent->SetActorRotation(FRotator(0.0, (Seed & 7) * 45.0, 0.0));
        Agent->OriginalGameRoot = Install.Folder.Path();
        Agent->InitialPersonState = Golden.PersonState;
        Agent->InitialBehaviorClass = Golden.BehaviorClass;
        Agent->FinishSpawning(Agent->GetActorTransform());
        ASSERT_TRUE(Agent->bBehaviorRunning);

        const FVertigyroPersonBehavior Expected = MakeGoldenBehavior({Golden.PersonState, Golden.BehaviorClass, Seed});
        EXPECT_EQ(Agent->Person.Random, Expected.Random);
        EXPECT_EQ(Agent->Person.Attributes, Expected.Attributes) << "state " << Golden.PersonState;
        EXPECT_EQ(HashBehavior(Agent->Person, 0), HashBehavior(Expected, 0));
        EXPECT_EQ(Seed & 1, 1) << "seeds are odd";

        // Spoils the generator, to show that a restart seeds it from the name again instead of
        // carrying on.
        Agent->Person.Random = 77;
        Agent->SpawnBehavior();
        EXPECT_EQ(Agent->Person.Random, Expected.Random) << "a restart takes the same seed again";
    }
}

TEST(VertigyroGroundAgentBehaviorStep, FacingIsTheYawToTheNearestEighthOfATurn)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    // The yaw is divided by 45, rounded with these halves going up, and wrapped to 0..7. So 22.5
    // gives 1, 337.5 gives 7.5, then 8, then 0, and -45 gives -1, which wraps to 7.
    const std::pair<double, int32> Cases[] = {{0.0, 0},   {22.4, 0},  {22.5, 1},  {45.0, 1},  {67.5, 2},
                                              {-45.0, 7}, {180.0, 4}, {-90.0, 6}, {337.5, 0}, {292.5, 7}};
    for (const auto& [Yaw, Facing] : Cases)
    {
        EXPECT_EQ(SpawnPerson(World, Install, 0, Yaw)->Person.Attributes[Attribute::Facing], Facing) << Yaw;
    }
}

TEST(VertigyroGroundAgentBehaviorStep, AnArsonistThrowsOnceATickAndNeverWhileCarried)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    ACountingMissions* const Missions = World->SpawnActor<ACountingMissions>();
    AVertigyroGroundAgent* const Arsonist = SpawnPerson(World, Install, EVertigyroPersonState::Arsonist);
    // Equal bounds take the chance out of the draw, so each new interval is exactly 2 s.
    Arsonist->ArsonThrowIntervalMinSeconds = 2.0f;
    Arsonist->ArsonThrowIntervalMaxSeconds = 2.0f;

    Arsonist->StepBehavior(0.5f);
    EXPECT_FLOAT_EQ(Arsonist->ArsonThrowTimer, 2.0f) << "the first tick only draws";
    Arsonist->StepBehavior(0.0f);
    EXPECT_FLOAT_EQ(Arsonist->ArsonThrowTimer, 2.0f) << "a frame of 0 does not count down";
    // The timer is drawn anew after the throw, and the rest of the long frame is not counted
    // against it.
    Arsonist->StepBehavior(1000.0f);
    EXPECT_EQ(Missions->ArsonFires, 1) << "one throw however long the frame";
    EXPECT_FLOAT_EQ(Arsonist->ArsonThrowTimer, 2.0f);

    // Five seconds would be enough for a throw, so the unchanged count shows that carrying, and
    // then the attribute set below, each prevent it.
    Arsonist->bCarried = true;
    Arsonist->StepBehavior(5.0f);
    Arsonist->bCarried = false;
    Arsonist->Person.Attributes[Attribute::UnseenAsCriminal] = 1;
    Arsonist->StepBehavior(5.0f);
    EXPECT_EQ(Missions->ArsonFires, 1);
    Arsonist->Person.Attributes[Attribute::UnseenAsCriminal] = 0;
    // With both obstacles gone, a frame as long as the interval is enough for the next throw.
    Arsonist->StepBehavior(2.0f);
    EXPECT_EQ(Missions->ArsonFires, 2);
}

TEST(VertigyroGroundAgentBehaviorStep, JaywalkingFollowsTheChanceExceptAtTheLargestDraw)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    AVertigyroGroundAgent* const Walker = SpawnPerson(World, Install, EVertigyroPersonState::Ambient);
    Walker->RoadJaywalkWindowSeconds = 1.0f;
    // Each roll starts with a timer of 0.25 and a frame of 0.5, so the window runs out: 0.25 - 0.5
    // + 1.0 = 0.75. The permission is drawn again at that moment, with the given chance.
    const auto Roll = [Walker](float Chance)
    {
        Walker->RoadJaywalkChance = Chance;
        Walker->JaywalkTimer = 0.25f;
        Walker->StepBehavior(0.5f);
        EXPECT_FLOAT_EQ(Walker->JaywalkTimer, 0.75f) << "the window is added to what is left";
        return Walker->bJaywalkAllowed;
    };
    for (int32 Seed = 1; Seed < 50; ++Seed)
    {
        FMath::RandInit(Seed);
        EXPECT_FALSE(Roll(0.0f));
        EXPECT_TRUE(Roll(1.0f));
    }
    int32 LargestDrawSeed = 0;
    // Tries seeds until one has 32767 as its first number; the bound of 2^24 keeps the search
    // finite.
    while (LargestDrawSeed < (1 << 24))
    {
        FMath::RandInit(++LargestDrawSeed);
        if (FMath::Rand() == 32767)
        {
            break;
        }
    }
    // Seeding again brings back the number the search has just consumed, so the roll gets 32767.
    // That counts as a draw of 1.0, and a draw must be below the chance to win.
    FMath::RandInit(LargestDrawSeed);
    EXPECT_FALSE(Roll(1.0f)) << "a certain chance still loses to the largest draw";

    // A negative timer stands for one not drawn yet, so the step picks a starting point instead of
    // adding a window.
    Walker->JaywalkTimer = -1.0f;
    Walker->StepBehavior(0.5f);
    EXPECT_GE(Walker->JaywalkTimer, 0.0f);
    EXPECT_LE(Walker->JaywalkTimer, 1.0f) << "the first tick draws a point in the window";
}

TEST(VertigyroGroundAgentBehaviorStep, AStoppedProgramDespawnsUnlessThePersonIsPosted)
{
    // The programs hold just a stop record, so the first interpreter call ends them.
    const FBehaviorProgramInstall Install(
        MakeStatePrograms([](FBuilder& B) { B.Record(EVertigyroBehaviorOpcode::End, 254, 255); }));
    FTestWorld World;
    FPeopleTraceCapture Trace;
    Trace.SetStates("*");
    Trace.SetTrace(true);

    AVertigyroGroundAgent* const Leaver = SpawnPerson(World, Install, EVertigyroPersonState::Ambient);
    // The frame has room for four calls, but the first one stops the program; the person is hidden
    // at once and gets a life span of 1 s.
    Leaver->StepBehavior(1.0f);
    EXPECT_FALSE(Leaver->bBehaviorRunning);
    EXPECT_TRUE(Leaver->IsHidden());
    EXPECT_FLOAT_EQ(Leaver->GetLifeSpan(), 1.0f);

    AVertigyroGroundAgent* const Posted = SpawnPerson(World, Install, EVertigyroPersonState::HospitalWorker);
    Posted->SetHospitalPost(FVector::ZeroVector, 300.0f);
    // The expected facing is drawn from a copy, so the person's own generator is still at the same
    // point when the step makes its draw.
    uint16 Random = Posted->Person.Random;
    const int32 Facing = RandomBelow(Random, 8);
    // One call is due in 1/15 s. Further calls would stop and restart the program again and draw
    // another facing.
    Posted->StepBehavior(1.0f / 15.0f);
    EXPECT_TRUE(Posted->bBehaviorRunning);
    EXPECT_FALSE(Posted->IsHidden());
    EXPECT_EQ(Posted->GetLifeSpan(), 0.0f);
    EXPECT_FALSE(Posted->Person.bEnded);
    EXPECT_EQ(Posted->Person.Attributes[Attribute::Facing], Facing) << "a posted person faces a random way";
    ASSERT_EQ(Posted->Person.Frames.size(), 1u);
    EXPECT_EQ(Posted->Person.Frames[0].ProgramId, GetInitialProgramForState(EVertigyroPersonState::HospitalWorker));

    const std::vector<std::string> Lines = Trace.GetPeopleLines();
    // Compares only the end of a line, so whatever stands before the message does not matter.
    const auto Has = [&Lines](const std::string& Text)
    { return std::ranges::any_of(Lines, [&Text](const std::string& Line) { return Line.ends_with(Text); }); };
    EXPECT_TRUE(Has("END    stop opcode in BHAV " + std::to_string(GetInitialProgramForState(0)) + " -> despawning"));
    EXPECT_TRUE(Has("END    stop opcode in BHAV " +
                    std::to_string(GetInitialProgramForState(EVertigyroPersonState::HospitalWorker)) +
                    " -> REFUSED, restarting the state program"));
}

TEST(VertigyroGroundAgentBehaviorStep, ARioterFallingBelowThreeIsToldItWillRetire)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms(
        [](FBuilder& B)
        {
            // The records loop 0 -> 1 -> 2 -> 0 and the wait ends the call, so each step lowers
            // the agitation once. 0xFFFF is -1 when read as a signed 16-bit number.
            B.Record(EVertigyroBehaviorOpcode::ChangeAgitation, 1, 1, {0xFFFF})
                .Expression(Local, 0, Assign, Literal, 1, 2, 2)
                .Record(EVertigyroBehaviorOpcode::Wait, 0, 0, {0});
        }));
    FTestWorld World;
    // Spawned before the rioter because it answers true to AreRiotLogsEnabled, and the SPAWN line
    // is written as soon as the rioter starts.
    World->SpawnActor<ACountingMissions>();
    FPeopleTraceCapture Trace;
    // Deferred, so that agitation 4 and event 5 are in place when the SPAWN line is logged.
    auto* Rioter = World->SpawnActorDeferred<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
    Rioter->OriginalGameRoot = Install.Folder.Path();
    Rioter->InitialPersonState = EVertigyroPersonState::Rioter;
    Rioter->InitialBehaviorAgitation = 4;
    Rioter->MissionEventId = 5;
    Rioter->FinishSpawning(FTransform());
    // Two steps of one call each take the agitation from 4 to 3 and then to 2; only the second
    // falls below 3 and gets the extra note.
    Rioter->StepBehavior(1.0f / 15.0f);
    Rioter->StepBehavior(1.0f / 15.0f);
    const std::string Name = Rioter->GetName();
    const int32 Program = GetInitialProgramForState(EVertigyroPersonState::Rioter);
    const std::vector<std::string> Expected = {
        "SPAWN  event 5 rioter '" + Name + "' agitation 4 at tile (-1,-1), program " + std::to_string(Program),
        "AGIT   event 5 rioter '" + Name + "' 4 -> 3 (-1) in BHAV " + std::to_string(Program),
        "AGIT   event 5 rioter '" + Name + "' 3 -> 2 (-1) in BHAV " + std::to_string(Program) +
            "  <-- BELOW 3, BHAV 311 will retire them",
    };
    // The whole list is compared, so a missing, extra or reordered line fails.
    EXPECT_EQ(Trace.GetPeopleLines(), Expected);
}

TEST(VertigyroGroundAgentBehaviorStep, AFallFromTheToleranceInjuresAndAShorterOneRestarts)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    ACountingMissions* const Missions = World->SpawnActor<ACountingMissions>();
    AVertigyroGroundAgent* const Faller = SpawnPerson(World, Install, EVertigyroPersonState::Ambient);
    Faller->StartTrackedFall(9, 500.0f);
    // Landing with exactly the tolerance counts as an injury; the second person lands with 499
    // against the same 500 and stays unhurt.
    Faller->LandFromFall(500.0f);
    EXPECT_FALSE(Faller->bFallTracked);
    EXPECT_EQ(Faller->MissionEventId, 9);
    EXPECT_EQ(Faller->InjuryEventId, -1);
    EXPECT_EQ(Faller->Person.Attributes[VertigyroBehaviorAttribute::PersonState], EVertigyroPersonState::MedevacPatient)
        << "the injured person's programs lay it down";
    // The request carries event 9, the one given when the fall began. ACountingMissions accepts it
    // without assigning a new event, and InjuryEventId stays at -1.
    EXPECT_EQ(Missions->InjuryEvents, std::vector<int32>{9});
    EXPECT_TRUE(Faller->bBehaviorRunning) << "the stack was kept, so the behaviour resumes";

    AVertigyroGroundAgent* const Jumper = SpawnPerson(World, Install, EVertigyroPersonState::Ambient);
    Jumper->StartTrackedFall(-1, 500.0f);
    // Leaves the person with nothing to resume, so the landing has to start the behaviour from its
    // first program.
    Jumper->Person.Frames.clear();
    Jumper->bBehaviorRunning = false;
    Jumper->LandFromFall(499.0f);
    EXPECT_EQ(Missions->InjuryEvents.size(), 1u);
    EXPECT_TRUE(Jumper->DesiredClip.empty());
    EXPECT_FALSE(Jumper->bMotionFrozen);
    EXPECT_TRUE(Jumper->bBehaviorRunning) << "an empty stack starts the behaviour afresh";
    ASSERT_EQ(Jumper->Person.Frames.size(), 1u);
    EXPECT_EQ(Jumper->Person.Frames[0].ProgramId, GetInitialProgramForState(0));
}

TEST(VertigyroGroundAgentBehaviorStep, TheProgramCacheReadsARootOnceAndAFailedRootNever)
{
    FBehaviorProgramInstall Install(MakeStatePrograms());
    const std::string Root = Install.Folder.Path();
    const std::shared_ptr<const FBehaviorProgramSet> First = AVertigyroGroundAgent::GetSharedBehaviorPrograms(Root);
    ASSERT_NE(First, nullptr);
    EXPECT_FALSE(First->empty());
    // With the file gone a second read could not succeed, so equal pointers below can only come
    // from the cache.
    std::filesystem::remove(Install.Folder.File("X/people.df"));
    std::string Shouted = Root;
    for (char& Character : Shouted)
    {
        Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Character)));
    }
    EXPECT_EQ(AVertigyroGroundAgent::GetSharedBehaviorPrograms(Shouted), First) << "case is ignored";
    EXPECT_EQ(AVertigyroGroundAgent::GetSharedBehaviorPrograms(Root + "/X/.."), First) << "the full path is the key";

    FTemporaryFolder Empty;
    EXPECT_EQ(AVertigyroGroundAgent::GetSharedBehaviorPrograms(Empty.Path()), nullptr);
    // The file is valid this time, so the null result comes from the remembered failure. A root
    // has to be complete before it is first asked for.
    Empty.WriteBytes("X/people.df", FPeopleInstallWriter::BuildProgramFile(MakeStatePrograms()));
    EXPECT_EQ(AVertigyroGroundAgent::GetSharedBehaviorPrograms(Empty.Path()), nullptr) << "a failed root stays failed";

    FTemporaryFolder Damaged;
    // The figure file is in place, so it is the 8 zero bytes in people.df that keep the behaviour
    // from starting.
    Damaged.WriteBytes("X/privanim.df", FPeopleInstallWriter().BuildFigureFile());
    Damaged.WriteBytes("X/people.df", std::vector<uint8>(8, 0));
    FTestWorld World;
    auto* Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
    Agent->OriginalGameRoot = Damaged.Path();
    Agent->SpawnBehavior();
    EXPECT_FALSE(Agent->bBehaviorRunning) << "a damaged people.df leaves the figure without behaviour";
    EXPECT_EQ(Agent->ProgramMap, nullptr);
    // Without programs a step must make no calls, though a full second would normally allow four.
    Agent->StepBehavior(1.0f);
    EXPECT_EQ(Agent->BehaviorRunCount, 0);
}

TEST(VertigyroGroundAgentBehaviorStep, AResolvedPassengerReturnsToCityLifeAndAnActiveEventsPersonStays)
{
    // The programs stop at once, so a person still running after a step has been released or
    // restarted by the agent's own code.
    const FBehaviorProgramInstall Install(
        MakeStatePrograms([](FBuilder& B) { B.Record(EVertigyroBehaviorOpcode::End, 254, 255); }));
    FTestWorld World;
    ACountingMissions* const Missions = World->SpawnActor<ACountingMissions>();
    Missions->ActiveEventId = 4;

    AVertigyroGroundAgent* const Rescued = SpawnPerson(World, Install, EVertigyroPersonState::Rescue);
    Rescued->MissionEventId = 4;
    // The event is still active, so it is not the event's end that releases this person. The
    // second one below has the same event but no report, and stays with it.
    Rescued->bResolutionReported = 1;
    Rescued->bSpawnedForEvent = true;
    Rescued->Velocity = FVector(50.0, 0.0, 0.0);
    // A full second would allow four calls. The release uses up the tick, so the new program has
    // not run yet and has had no chance to stop.
    Rescued->StepBehavior(1.0f);
    EXPECT_EQ(Rescued->MissionEventId, -1);
    EXPECT_EQ(Rescued->InitialPersonState, 0);
    EXPECT_EQ(Rescued->bResolutionReported, 1) << "only the first, second and fifth flags are cleared";
    EXPECT_FALSE(Rescued->bSpawnedForEvent);
    EXPECT_EQ(Rescued->Velocity, FVector::ZeroVector);
    EXPECT_EQ(Rescued->BehaviorRunCount, 0) << "the release takes the tick";
    ASSERT_TRUE(Rescued->bBehaviorRunning);
    EXPECT_EQ(Rescued->Person.Attributes[Attribute::PersonState], 0);

    AVertigyroGroundAgent* const Waiting = SpawnPerson(World, Install, EVertigyroPersonState::Rescue);
    Waiting->MissionEventId = 4;
    Waiting->StepBehavior(1.0f);
    EXPECT_TRUE(Waiting->bBehaviorRunning) << "its event is active, so its program restarts";
    EXPECT_FALSE(Waiting->IsHidden());
    EXPECT_FALSE(Waiting->Person.bEnded);

    // With no active event the same stop is no longer refused, and the person is hidden like any
    // other leaver.
    Missions->ActiveEventId = -1;
    Waiting->StepBehavior(1.0f);
    EXPECT_FALSE(Waiting->bBehaviorRunning) << "once the event is over it leaves";
    EXPECT_TRUE(Waiting->IsHidden());
}

TEST(VertigyroGroundAgentBehaviorStep, APushIsTakenOnlyForAProgramTheTargetsSetHolds)
{
    const FBehaviorProgramInstall Install(MakeStatePrograms());
    FTestWorld World;
    AVertigyroGroundAgent* const Pusher = SpawnPerson(World, Install, EVertigyroPersonState::Ambient);
    AVertigyroGroundAgent* const Target = SpawnPerson(World, Install, EVertigyroPersonState::Ambient);
    ASSERT_TRUE(Target->bBehaviorRunning);
    // One program the set holds and one it lacks. Both are asserted before use, so that the
    // refusal of 1203 has a single cause.
    const int32 Held = GetInitialProgramTable()[0];
    constexpr uint16 Missing = 1203;
    ASSERT_TRUE(Target->HasBehaviorProgram(Held));
    ASSERT_FALSE(Target->HasBehaviorProgram(Missing));

    // A push goes to the selected actor, and an accepted one shows up as that actor's
    // CurrentReaction.
    Pusher->Person.SelectedActor = Target;
    EXPECT_FALSE(Pusher->PushBehaviorProgram(Pusher->Person, Missing)) << "not in the target's set";
    EXPECT_TRUE(Pusher->PushBehaviorProgram(Pusher->Person, static_cast<uint16>(Held)));
    EXPECT_EQ(Target->Person.CurrentReaction, Held);

    // The program is still in the set, so the refusal now comes from the target not running.
    Target->bBehaviorRunning = false;
    EXPECT_FALSE(Pusher->PushBehaviorProgram(Pusher->Person, static_cast<uint16>(Held))) << "a stopped person";
}
