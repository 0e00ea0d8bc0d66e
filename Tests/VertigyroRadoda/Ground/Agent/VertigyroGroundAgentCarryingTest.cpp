/*
 * Drives a person through reacting to events, riding a helicopter, being carried as a body,
 * following a target and taking mission roles, and checks the state each step leaves behind. The
 * fixture builds a city with a possessed helicopter, an unpossessed one and one walker. The person
 * double has its own behavior stepping switched off, so a program pushed by a reaction stays on
 * top of the frame stack until the test reads it. Voices, outcomes and rescue notices are recorded
 * in the doubles instead of acted on, which lets a test count how often each was sent.
 */
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "OriginalData/People/PeopleDf.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
// RopeAndSeatsAreLimited depends on this type holding exactly two riders: the third person must
// find no place. Another type here would change which attach calls are refused.
constexpr int32 TwoSeatType = 4;
constexpr double TileCm = 400.0;

// A person whose programs never run on their own, keeping the voices it played and the outcomes
// it reported.
class ACarriedTestPerson : public AVertigyroGroundAgent
{
    DECLARE_CLASS(ACarriedTestPerson, AVertigyroGroundAgent)

public:
    std::vector<int32> Voices;
    std::vector<int32> Outcomes;

    // Empty overrides keep the frame stack still. If programs ran, a pushed frame could be
    // finished or replaced before TopProgram looks at it.
    void SpawnBehavior() override {}
    void StepBehavior(float) override {}
    // Both loaders answer false, so these tests need no game files and the person goes without a
    // figure.
    bool BuildPedestrianFigure() override { return false; }
    bool LoadOriginalMeshFromOriginalGameRoot() override { return false; }
    // The group is kept in the order played; the three flags are dropped, so no test here can tell
    // how a voice was played, only which one and how often.
    void PlayVoice(int32 VoiceGroup, bool, bool, bool) override { Voices.push_back(VoiceGroup); }
    void ReportBehaviorOutcome(FVertigyroPersonBehavior&, int32 Outcome) override { Outcomes.push_back(Outcome); }
};
IMPLEMENT_CLASS(ACarriedTestPerson);

// The world's mission system, keeping the rescue notices.
class ALoggingMissions : public AActor, public IVertigyroAgentMissions
{
    DECLARE_CLASS(ALoggingMissions, AActor)

public:
    int32 Rescues = 0;
    // The rough-ride test raises this to 2 before its patient boards; the other tests leave it at
    // 1.
    int32 Tier = 1;
    bool bPendingMedevac = false;

    bool GetEventTargetTile(int32, int32&, int32&) const override { return false; }
    int32 FindEventIdWithFlags(int32) const override { return -1; }
    bool FindNearestFireTarget(int32, int32, int32, FVertigyroFireTarget&) const override { return false; }
    bool AreRiotLogsEnabled() const override { return false; }
    int32 GetCityTier() const override { return Tier; }
    bool HasPendingMedevac(const AActor*) const override { return bPendingMedevac; }
    // The comma expression counts the call first and then yields true, so every pickup is accepted
    // and a repeated one shows up as a count above 1.
    bool TryCountPassengerPickup(AVertigyroGroundAgent*) override { return ++Rescues, true; }
};
IMPLEMENT_CLASS(ALoggingMissions);

// Indexing the map creates each entry, and only its Id is filled in. A reaction can therefore find
// and push the program, but there is nothing in it to run. A repeated id just writes the same
// entry twice.
std::shared_ptr<const FBehaviorProgramSet> MakePrograms(std::initializer_list<int32> Ids)
{
    auto Programs = std::make_shared<FBehaviorProgramSet>();
    for (const int32 Id : Ids)
    {
        (*Programs)[Id].Id = Id;
    }
    return Programs;
}

// People on the fixture city beside the player's two-seat helicopter, parked on the ground, and a
// second helicopter nobody flies.
class VertigyroGroundAgentCarryingTest : public FTrafficCityTest
{
protected:
    // The order matters: SpawnPerson uses Traffic as owner and adds to its pedestrian list, so the
    // rebuild comes first, and the list is emptied so that it holds just the people a test spawns.
    // If the rebuild gives null, the fatal assertion ends SetUp and the test body is not run.
    void SetUp() override
    {
        Traffic = Rebuild();
        ASSERT_NE(Traffic, nullptr);
        Traffic->PedestrianAgents.clear();
        Missions = World->SpawnActor<ALoggingMissions>();
        Helicopter = SpawnHelicopter(TileCentre(32, 32));
        // Possession is what separates the two craft, which are otherwise set up alike. Reactions
        // aboard depend on it: a rider in this one refuses an event that a rider in the other
        // accepts.
        World->SpawnActor<APlayerController>()->Possess(Helicopter);
        OtherHelicopter = SpawnHelicopter(TileCentre(40, 40));
        Walker = SpawnPerson(TileCentre(30, 30));
    }

    AVertigyroHelicopterPawn* SpawnHelicopter(const FVector& Ground)
    {
        AVertigyroHelicopterPawn* const Craft = HelicopterFlightWorld::SpawnFlightPawn(World, Ground);
        // The type is chosen before the tuning is applied, so that the tuning works from the
        // two-seat type and not from the pawn's default.
        Craft->ActiveHelicopterTypeIndex = TwoSeatType;
        Craft->ApplyTuningToFlightState();
        // Zero clearance counts as parked, which boarding a seat needs unless the caller skips the
        // check; RopeAndSeatsAreLimited sets 10000 to make the same call fail.
        Craft->GroundClearanceCm = 0.0f;
        return Craft;
    }

    FVector TileCentre(int32 X, int32 Y) const
    {
        // Shifts by 64 tiles so that the world origin falls on the corner between tiles 63 and 64,
        // and flips Y, since tile rows grow as world Y falls. Tile (32, 32) gives X = 32.5 * 400 -
        // 25600 = -12600 and Y = 25600 - 13000 = 12600.
        return FVector((X + 0.5) * TileCm - 64.0 * TileCm, 64.0 * TileCm - (Y + 0.5) * TileCm, 100.0);
    }

    ACarriedTestPerson* SpawnPerson(const FVector& Location)
    {
        ACarriedTestPerson* const Person =
            World->SpawnActor<ACarriedTestPerson>(ACarriedTestPerson::StaticClass(), FTransform(Location));
        Person->SetOwner(Traffic);
        Person->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
        // The reset comes first and the attributes and flags the tests rely on are written after
        // it, so nothing it sets can override them.
        ResetPersonForState(Person->Person, EVertigyroPersonState::Ambient);
        Person->Person.Attributes[Attribute::Present] = 1;
        Person->ProgramMap = Programs;
        // Needed for any reaction at all: the "not running" case shows that an event is refused
        // once this is false.
        Person->bBehaviorRunning = true;
        Traffic->PedestrianAgents.push_back(Person);
        return Person;
    }

    // Source stays unset. Tests that care who caused the event fill it in on the returned copy.
    static FVertigyroReactionEvent Event(int32 Mode, int32 Value = 0)
    {
        FVertigyroReactionEvent Made;
        Made.Mode = Mode;
        Made.Value = Value;
        return Made;
    }

    // The back of the frame vector is the program on top. An empty stack gives -1, which is not
    // the id of any program used here.
    static int32 TopProgram(const AVertigyroGroundAgent& Person)
    {
        return Person.Person.Frames.empty() ? -1 : Person.Person.Frames.back().ProgramId;
    }

    // Decides which reactions can succeed, since one whose program is missing is refused. 1203 is
    // left out on purpose: a bump that names it must fail here and succeed once the walker is
    // given a set that holds it.
    std::shared_ptr<const FBehaviorProgramSet> Programs = MakePrograms({901, 908, 910, 912, 914, 915, 950});
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    ALoggingMissions* Missions = nullptr;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    AVertigyroHelicopterPawn* OtherHelicopter = nullptr;
    ACarriedTestPerson* Walker = nullptr;
};
} // namespace

TEST_F(VertigyroGroundAgentCarryingTest, ReactionRefusalsAndTheModeTable)
{
    struct FCase
    {
        const char* Name;
        std::function<void(ACarriedTestPerson&)> Arrange;
        FVertigyroReactionEvent Sent;
        int32 Pushed; // -1: refused
    };
    // Most refusals send mode 2 to a person with one property changed, so that property is the
    // only thing that can explain the result. The bump rows cover the choice of program: value 0
    // falls back to 914, while 1203 is taken as a program id and refused because the set lacks it.
    // The last two rows use the same restriction and differ only in mode, 0 refused and 3 answered
    // with 915.
    const FCase Cases[] = {
        {"megaphone", [](ACarriedTestPerson&) {}, Event(EVertigyroReactionMode::Megaphone, 7), 901},
        {"a vehicle", [](ACarriedTestPerson& P) { P.AgentKind = EVertigyroGroundAgentKind::Vehicle; }, Event(2), -1},
        {"not running", [](ACarriedTestPerson& P) { P.bBehaviorRunning = false; }, Event(2), -1},
        {"held as a body", [](ACarriedTestPerson& P) { P.bHeldAsBody = true; }, Event(2), -1},
        {"frozen", [](ACarriedTestPerson& P) { P.bMotionFrozen = true; }, Event(2), -1},
        {"falling", [](ACarriedTestPerson& P) { P.bFallTracked = true; }, Event(2), -1},
        {"written off", [](ACarriedTestPerson& P) { P.Person.Attributes[Attribute::WrittenOffOrDead] = 1; }, Event(2),
         -1},
        {"a medevac patient",
         [](ACarriedTestPerson& P)
         { P.Person.Attributes[Attribute::PersonState] = EVertigyroPersonState::MedevacPatient; },
         Event(2), -1},
        {"bumped without a program", [](ACarriedTestPerson&) {}, Event(EVertigyroReactionMode::Bumped, 0), 914},
        {"bumped with a missing program", [](ACarriedTestPerson&) {}, Event(EVertigyroReactionMode::Bumped, 1203), -1},
        {"a program not in the set", [](ACarriedTestPerson&) {}, Event(5), -1},
        {"mode 17", [](ACarriedTestPerson&) {}, Event(17), -1},
        {"a negative mode", [](ACarriedTestPerson&) {}, Event(-1), -1},
        {"mode 20", [](ACarriedTestPerson&) {}, Event(20), -1},
        {"restricted takes only an escape",
         [](ACarriedTestPerson& P) { P.Person.Attributes[Attribute::RestrictedReactions] = 1; }, Event(0), -1},
        {"restricted escape", [](ACarriedTestPerson& P) { P.Person.Attributes[Attribute::RestrictedReactions] = 1; },
         Event(3), 915},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new person for every row keeps the frames, flags and last values of one case out of
        // the next.
        ACarriedTestPerson* const Person = SpawnPerson(TileCentre(20, 20));
        Case.Arrange(*Person);
        // Read after Arrange and before the event, because a refusal must leave whatever was on
        // top, and that need not be an empty stack.
        const int32 StateProgram = TopProgram(*Person);
        const bool bReacted = Person->ReactToEvent(Case.Sent);
        EXPECT_EQ(bReacted, Case.Pushed != -1);
        EXPECT_EQ(TopProgram(*Person), bReacted ? Case.Pushed : StateProgram);
        // A refused event must not leave its value behind: the bump with 1203 still expects 0
        // here. The megaphone message is stricter, as it changes only for an accepted event of
        // mode 2 and otherwise stays -1.
        EXPECT_EQ(Person->LastReactionValue, bReacted ? Case.Sent.Value : 0);
        EXPECT_EQ(Person->LastMegaphoneMessage, bReacted && Case.Sent.Mode == 2 ? Case.Sent.Value : -1);
    }

    // The agent's own source is refused; a bump hands on the walker's program when it exists.
    FVertigyroReactionEvent Self = Event(2);
    Self.Source = Walker;
    EXPECT_FALSE(Walker->ReactToEvent(Self));
    // With the set replaced and the frames cleared, 1203 on top can only have come from the bump
    // itself.
    Walker->ProgramMap = MakePrograms({1203});
    Walker->Person.Frames.clear();
    FVertigyroReactionEvent Bump = Event(EVertigyroReactionMode::Bumped, 1203);
    Bump.Source = Helicopter;
    EXPECT_TRUE(Walker->ReactToEvent(Bump));
    EXPECT_EQ(TopProgram(*Walker), 1203);
    EXPECT_EQ(Walker->ReactionSource.Get(), Helicopter);
}

TEST_F(VertigyroGroundAgentCarryingTest, TheRandomReactionComesAboutOneTimeInFour)
{
    int32 Pushed = 0;
    constexpr int32 Tries = 400;
    // A fixed seed makes the sequence of draws, and so the count, the same on every run.
    Walker->Person.Random = 1234;
    for (int32 Try = 0; Try < Tries; ++Try)
    {
        // Undoes the previous try, so that an earlier reaction still in place cannot influence
        // whether the next one is taken.
        Walker->Person.Frames.clear();
        Walker->Person.CurrentReaction = -1;
        if (Walker->ReactToEvent(Event(1)))
        {
            ++Pushed;
            EXPECT_EQ(TopProgram(*Walker), 950);
        }
    }
    // One in four of 400 tries is 100. The limits are 50 and 150, more than five standard
    // deviations (about 8.7) away on each side, so they catch a wrong chance without depending on
    // the exact generator.
    EXPECT_GT(Pushed, Tries / 8);
    EXPECT_LT(Pushed, Tries * 3 / 8);
}

TEST_F(VertigyroGroundAgentCarryingTest, SeatedInThePlayersCraftRefusesInAnotherReactsRestricted)
{
    ASSERT_TRUE(Walker->AttachToCarrier(Helicopter, 0, false, false));
    // Mode 3 gets through even for a restricted person, so this refusal comes from sitting in the
    // player's craft. The rider of the other craft, below, behaves like the restricted case: mode
    // 0 refused, mode 3 answered with 915.
    EXPECT_FALSE(Walker->ReactToEvent(Event(3)));

    ACarriedTestPerson* const Other = SpawnPerson(TileCentre(40, 40));
    ASSERT_TRUE(Other->AttachToCarrier(OtherHelicopter, 0, false, false));
    EXPECT_FALSE(Other->ReactToEvent(Event(0)));
    EXPECT_TRUE(Other->ReactToEvent(Event(3)));
    EXPECT_EQ(TopProgram(*Other), 915);
}

TEST_F(VertigyroGroundAgentCarryingTest, OneTimeReactionHappensOnce)
{
    EXPECT_TRUE(Walker->TriggerOneTimeReaction(Helicopter));
    EXPECT_EQ(TopProgram(*Walker), 912);
    // Clearing the stack and the current reaction removes the visible traces of the first call.
    // The second must still be refused, so the memory of it has to be kept somewhere else on the
    // person.
    Walker->Person.Frames.clear();
    Walker->Person.CurrentReaction = -1;
    EXPECT_FALSE(Walker->TriggerOneTimeReaction(Helicopter));
    EXPECT_TRUE(Walker->Person.Frames.empty());
    EXPECT_EQ(Walker->Person.CurrentReaction, -1);
}

TEST_F(VertigyroGroundAgentCarryingTest, BoardingSeatsHidesAndRegistersTheRescue)
{
    // Ties the walker to an event before boarding, because the pickup notice is sent during the
    // attach call.
    Walker->MissionEventId = 5;
    ASSERT_TRUE(Walker->AttachToCarrier(Helicopter, 0, false, false));
    EXPECT_TRUE(Walker->bAboardAsPassenger);
    EXPECT_TRUE(Walker->bCarried);
    EXPECT_TRUE(Walker->IsHidden());
    EXPECT_FALSE(Walker->GetActorEnableCollision());
    EXPECT_EQ(Walker->GetAttachParentActor(), Helicopter);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Present], 0);
    EXPECT_EQ(Walker->Voices, std::vector<int32>{60});
    EXPECT_EQ(Missions->Rescues, 1);
    EXPECT_EQ(Helicopter->MissionPassengerSlots.size(), 1u);

    // The same carrier and mode again changes nothing.
    EXPECT_TRUE(Walker->AttachToCarrier(Helicopter, 0, false, false));
    EXPECT_EQ(Helicopter->MissionPassengerSlots.size(), 1u);
    EXPECT_EQ(Missions->Rescues, 1);
    EXPECT_EQ(Walker->Voices.size(), 1u);

    // Set down: beside the craft, standing, solid and present again.
    const FVector Anchor = Helicopter->GetPassengerAnchorLocation();
    Walker->DetachFromCarrier(true);
    EXPECT_TRUE(Helicopter->MissionPassengerSlots.empty());
    EXPECT_FALSE(Walker->bAboardAsPassenger || Walker->bCarried || Walker->IsHidden());
    EXPECT_EQ(Walker->GetAttachParentActor(), nullptr);
    EXPECT_TRUE(Walker->GetActorEnableCollision());
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Present], 1);
    // The actor's location is the centre of its capsule, so half the height above the anchor puts
    // the feet level with it.
    EXPECT_NEAR(Walker->GetActorLocation().Z, Anchor.Z + Walker->GetCapsuleHalfHeight(), 0.01);
    // The extra parentheses are required: the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(Walker->Voices, (std::vector<int32>{60, 60}));
}

TEST_F(VertigyroGroundAgentCarryingTest, RopeAndSeatsAreLimited)
{
    // Mode 1 is the rope. The rider stays visible and takes no passenger slot, yet already counts
    // as a passenger of the craft for FindPassengerOf, whose second argument names a person to
    // leave out of the search.
    ASSERT_TRUE(Walker->AttachToCarrier(Helicopter, 1, false, false));
    EXPECT_TRUE(Walker->bBoarding);
    EXPECT_FALSE(Walker->IsHidden());
    EXPECT_TRUE(Helicopter->MissionPassengerSlots.empty());
    EXPECT_EQ(Traffic->FindPassengerOf(Helicopter, nullptr), Walker);
    EXPECT_EQ(Traffic->FindPassengerOf(Helicopter, Walker), nullptr);

    ACarriedTestPerson* const Second = SpawnPerson(TileCentre(31, 31));
    // The rope carries one person at a time, and a refused attach must leave no carrier behind, or
    // the person would be half attached.
    EXPECT_FALSE(Second->AttachToCarrier(Helicopter, 1, false, false));
    EXPECT_EQ(Second->Carrier.Get(), nullptr);

    // Pulled in from the rope, the first takes a seat; then the craft fills up.
    ASSERT_TRUE(Walker->AttachToCarrier(Helicopter, 0, true, false));
    EXPECT_FALSE(Walker->bBoarding);
    ASSERT_TRUE(Second->AttachToCarrier(Helicopter, 0, false, false));
    ACarriedTestPerson* const Third = SpawnPerson(TileCentre(31, 31));
    EXPECT_FALSE(Third->AttachToCarrier(Helicopter, 0, false, false));
    // The rope is free again by now, so this refusal comes from the full seats: nobody is taken on
    // the rope when there is no seat to pull them into.
    EXPECT_FALSE(Third->AttachToCarrier(Helicopter, 1, false, false));
    EXPECT_FALSE(Third->bCarried);

    // Hovering high, nobody climbs aboard unless the clearance is skipped.
    Walker->DetachFromCarrier(false);
    Helicopter->GroundClearanceCm = 10000.0f;
    EXPECT_FALSE(Third->AttachToCarrier(Helicopter, 0, false, false));
    EXPECT_TRUE(Third->AttachToCarrier(Helicopter, 0, true, false));
}

TEST_F(VertigyroGroundAgentCarryingTest, APostedParamedicBoardsOnlyForAPendingMedevac)
{
    Walker->Person.Attributes[Attribute::PersonState] = EVertigyroPersonState::HospitalWorker;
    Walker->SetHospitalPost(TileCentre(30, 30), 200.0f);
    // The three arguments are the same in both attach calls; only the pending medevac differs.
    // Once aboard, the worker's post is no longer active.
    EXPECT_FALSE(Walker->AttachToCarrier(Helicopter, 0, false, false));
    Missions->bPendingMedevac = true;
    EXPECT_TRUE(Walker->AttachToCarrier(Helicopter, 0, false, false));
    EXPECT_FALSE(Walker->bPostActive);
}

TEST_F(VertigyroGroundAgentCarryingTest, PortraitFollowsThePatientsCondition)
{
    struct FCase
    {
        int32 State;
        int32 Condition;
        int32 WrittenOff;
        int32 Portrait;
    };
    // For a patient the limits are 50 and 0: 50 and above shows portrait 0, 1 to 49 shows 1, and 0
    // or below shows 2. Being written off turns the last of these back to 1, and someone who is
    // not a patient gets 1 even with condition 0.
    const FCase Cases[] = {
        {EVertigyroPersonState::MedevacPatient, 50, 0, 0}, {EVertigyroPersonState::MedevacPatient, 49, 0, 1},
        {EVertigyroPersonState::MedevacPatient, 1, 0, 1},  {EVertigyroPersonState::MedevacPatient, 0, 0, 2},
        {EVertigyroPersonState::MedevacPatient, -3, 0, 2}, {EVertigyroPersonState::MedevacPatient, 0, 1, 1},
        {EVertigyroPersonState::Rescue, 0, 0, 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << Case.State << ", condition " << Case.Condition);
        ACarriedTestPerson* const Person = SpawnPerson(TileCentre(31, 31));
        Person->Person.Attributes[Attribute::PersonState] = static_cast<int16>(Case.State);
        Person->Person.Attributes[Attribute::MedevacCondition] = static_cast<int16>(Case.Condition);
        Person->Person.Attributes[Attribute::WrittenOffOrDead] = static_cast<int16>(Case.WrittenOff);
        ASSERT_TRUE(Person->AttachToCarrier(Helicopter, 0, false, false));
        EXPECT_EQ(Person->PortraitState, Case.Portrait);
        ASSERT_EQ(Helicopter->MissionPassengerSlots.size(), 1u);
        EXPECT_EQ(Helicopter->MissionPassengerSlots[0].PortraitState, Case.Portrait);
        // Gives the seat back, which keeps slot 0 the current person's and stops the two seats
        // from filling up after two rows.
        Person->DetachFromCarrier(false);
    }
}

TEST_F(VertigyroGroundAgentCarryingTest, APatientWorsensOnARoughRide)
{
    Missions->Tier = 2;
    Walker->Person.Attributes[Attribute::PersonState] = EVertigyroPersonState::MedevacPatient;
    // Low enough for a single update to use up. The result is held at 0, and the second update
    // must not push it below.
    Walker->Person.Attributes[Attribute::MedevacCondition] = 3;
    ASSERT_TRUE(Walker->AttachToCarrier(Helicopter, 0, false, false));
    EXPECT_EQ(Walker->PortraitState, 1);
    // Drops the voice played on boarding, so that 58 is checked as the sound of the worsening
    // alone.
    Walker->Voices.clear();
    Walker->UpdateWhileAboard();
    EXPECT_EQ(Walker->Person.Attributes[Attribute::MedevacCondition], 0);
    EXPECT_EQ(Walker->PortraitState, 2);
    EXPECT_EQ(Helicopter->MissionPassengerSlots[0].PortraitState, 2);
    EXPECT_EQ(Walker->Voices, std::vector<int32>{58});
    Walker->UpdateWhileAboard();
    EXPECT_EQ(Walker->Person.Attributes[Attribute::MedevacCondition], 0);

    // Another rider only reports, after 13 ticks of its rate.
    ACarriedTestPerson* const Rider = SpawnPerson(TileCentre(31, 31));
    Rider->BehaviorTickRate = 0.5f;
    // The patient still has the first seat, so this rider takes the second and last one.
    ASSERT_TRUE(Rider->AttachToCarrier(Helicopter, 0, false, false));
    Rider->UpdateWhileAboard();
    EXPECT_EQ(Rider->PortraitState, 2);
    EXPECT_FLOAT_EQ(Rider->PassengerReportSeconds, 13.0f);
}

TEST_F(VertigyroGroundAgentCarryingTest, KillingReportsOnceAndLeavesTheSeat)
{
    ASSERT_TRUE(Walker->AttachToCarrier(Helicopter, 0, false, false));
    Walker->KillPerson();
    // The second call must be harmless: outcome 10 is reported once, though the person is already
    // dead and out of the seat.
    Walker->KillPerson();
    EXPECT_EQ(Walker->Outcomes, std::vector<int32>{10});
    EXPECT_TRUE(Helicopter->MissionPassengerSlots.empty());
    EXPECT_NE(Walker->bDead, 0);
    EXPECT_TRUE(Walker->bMotionFrozen);
    EXPECT_FALSE(Walker->bBehaviorRunning);
    EXPECT_EQ(Walker->DesiredClip, "Dead");
    EXPECT_FALSE(Walker->ReactToEvent(Event(3)));
}

TEST_F(VertigyroGroundAgentCarryingTest, AHeldBodyIsLaidDownAsACasualty)
{
    // Any scene component can hold a body; the helicopter's root serves here because its transform
    // is at hand for working out the expected place.
    USceneComponent* const Hands = Helicopter->GetRootComponent();
    Walker->AttachAsHeldBody(Hands, FVector(10.0, 0.0, 0.0), FRotator(0.0, 90.0, 0.0));
    EXPECT_TRUE(Walker->bHeldAsBody);
    EXPECT_EQ(Walker->GetAttachParentActor(), Helicopter);
    EXPECT_NEAR(FVector::Dist(Walker->GetActorLocation(),
                              Hands->GetComponentTransform().TransformPosition(FVector(10.0, 0.0, 0.0))),
                0.0, 0.01);
    EXPECT_FALSE(Walker->GetActorEnableCollision());
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Present], 0);
    EXPECT_FALSE(Walker->ReactToEvent(Event(3)));

    const FVector Down = TileCentre(33, 33);
    Walker->bBehaviorRunning = true;
    Walker->ReleaseHeldBody(Down);
    EXPECT_FALSE(Walker->bHeldAsBody);
    EXPECT_EQ(Walker->GetAttachParentActor(), nullptr);
    EXPECT_TRUE(Walker->GetActorLocation().Equals(Down, 0.01));
    EXPECT_TRUE(Walker->bMotionFrozen);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::PersonState], EVertigyroPersonState::MedevacPatient);
    // The person becomes a patient in full condition, whatever state they had before being
    // carried, and stays frozen where they were laid.
    EXPECT_EQ(Walker->Person.Attributes[Attribute::MedevacCondition], 100);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Present], 1);
    EXPECT_TRUE(Walker->GetActorEnableCollision());
}

TEST_F(VertigyroGroundAgentCarryingTest, AFollowerMustHaveBeenSeenNearThePlayer)
{
    USceneComponent* const Target = OtherHelicopter->GetRootComponent();
    EXPECT_FALSE(Walker->BindTargetNearPlayer(Target));
    EXPECT_FALSE(Walker->bFollowing);

    Walker->LastRenderTime = World->GetTimeSeconds();
    // Tile (50, 30) lies 18 columns and 2 rows from the player's craft, about 7240 cm, against
    // about 1130 cm for the walker at (30, 30). Both have just been rendered, so only the distance
    // can explain the different answers.
    ACarriedTestPerson* const Far = SpawnPerson(TileCentre(50, 30));
    Far->LastRenderTime = World->GetTimeSeconds();
    EXPECT_FALSE(Far->BindTargetNearPlayer(Target));

    ASSERT_TRUE(Walker->BindTargetNearPlayer(Target));
    EXPECT_TRUE(Walker->bFollowing);
    EXPECT_EQ(Walker->FollowTarget.Get(), Target);
    EXPECT_EQ(Walker->InitialPersonState, 16);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::PersonState], 16);
    // An agent that already follows a target is not bound again, even to the same one.
    EXPECT_FALSE(Walker->BindTargetNearPlayer(Target));
}

TEST_F(VertigyroGroundAgentCarryingTest, MissionRolesAndPosts)
{
    ACarriedTestPerson* const Car = SpawnPerson(TileCentre(31, 31));
    Car->AgentKind = EVertigyroGroundAgentKind::Vehicle;
    // The hide time is passed in 16.16 fixed point: 3 * 65536 + 32768 = 229376, and divided by
    // 65536 that is 3.5 seconds.
    Car->AssignMissionRole(9, 3 * 65536 + 32768);
    EXPECT_EQ(Car->MissionEventId, 9);
    EXPECT_EQ(Car->RoleEventId, 9);
    EXPECT_TRUE(Car->bRobberRole && Car->bPursuitTarget);
    EXPECT_FLOAT_EQ(Car->HideSeconds, 3.5f);
    EXPECT_FALSE(Car->NeutralizeByStrike());

    Walker->SetRoofPost(TileCentre(30, 30), 150.0f);
    EXPECT_FALSE(Walker->bHospitalPost);
    EXPECT_TRUE(Walker->bPostActive);
    Walker->SetHospitalPostFlag(true);
    EXPECT_TRUE(Walker->bHospitalPost && Walker->bPostActive);
    // Clearing the hospital flag also ends the post itself, while a roof post is active without
    // that flag.
    Walker->SetHospitalPostFlag(false);
    EXPECT_FALSE(Walker->bHospitalPost || Walker->bPostActive);

    Walker->MissionEventId = 4;
    Walker->Person.Attributes[Attribute::Agitation] = 7;
    EXPECT_TRUE(Walker->NeutralizeByStrike());
    EXPECT_EQ(Walker->GetPersonAgitation(), 0);
    EXPECT_EQ(Walker->Outcomes, std::vector<int32>{10});
    // Set by hand, because the double only records the outcome. The strike still succeeds, but a
    // resolution already reported must not be reported again.
    Walker->bResolutionReported = 1;
    EXPECT_TRUE(Walker->NeutralizeByStrike());
    EXPECT_EQ(Walker->Outcomes.size(), 1u);

    // The class is clamped to 0 through 21 instead of refused, and the clamped value goes into
    // both the field and the person's attribute.
    Walker->SetInitialBehaviorClass(-4);
    EXPECT_EQ(Walker->InitialBehaviorClass, 0);
    Walker->SetInitialBehaviorClass(40);
    EXPECT_EQ(Walker->InitialBehaviorClass, 21);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::BehaviorClass], 21);
}
