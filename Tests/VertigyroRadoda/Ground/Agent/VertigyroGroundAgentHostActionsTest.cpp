/*
 * Checks what a ground agent does when a request reaches the world around it: taking a pace,
 * bumping into someone, reporting an outcome, reading the helicopter, alighting, being written off
 * and speaking. The fixture builds a flat city with one walker just short of a tile edge; a test
 * then alters tiles, blocks, people or attributes and calls the walker's method directly. Two
 * doubles keep the results readable: a person with empty behavior steps that stores its reactions,
 * and a mission actor that turns notices into strings. Table tests share objects between cases, so
 * they rebuild the scene or rewrite the inputs before each call.
 */
#include "Audio/VertigyroAudioSubsystem.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/PlayerController.h"

#include "Engine/Collision/CollisionTestPrimitives.h"
#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
// An index into a person's Attributes, not a speed. The value stored there sets the pace length: 6
// means 6 * Unit / 12 centimetres, half a Unit.
constexpr int32 Pace = 18;
// The attribute slot whose value travels to the other person as the Value of a bump event.
constexpr int32 BumpProgram = 32;
constexpr double TileCm = 400.0;
constexpr uint8 PavementClass = 12;

// A person whose programs never run on their own and who keeps the events it reacted to.
class AStepTestPerson : public AVertigyroGroundAgent
{
    DECLARE_CLASS(AStepTestPerson, AVertigyroGroundAgent)

public:
    std::vector<FVertigyroReactionEvent> Reactions;

    // Both behavior hooks are empty so that clips, velocities and attributes change through the
    // calls a test makes and not through a running program.
    void SpawnBehavior() override {}
    void StepBehavior(float) override {}
    bool BuildPedestrianFigure() override { return false; }
    bool LoadOriginalMeshFromOriginalGameRoot() override { return false; }
    bool ReactToEvent(const FVertigyroReactionEvent& Event) override
    {
        // The event arrives by reference, so a copy is kept for the test to read after the pace
        // has returned.
        Reactions.push_back(Event);
        return true;
    }
};
IMPLEMENT_CLASS(AStepTestPerson);

// The world's mission system, keeping every notice a person sends.
class ARecordingMissions : public AActor, public IVertigyroAgentMissions
{
    DECLARE_CLASS(ARecordingMissions, AActor)

public:
    std::vector<std::string> Calls;

    // The queries answer that nothing was found, which leaves the notices below as the one thing
    // this actor contributes to a test.
    bool GetEventTargetTile(int32, int32&, int32&) const override { return false; }
    int32 FindEventIdWithFlags(int32) const override { return -1; }
    bool FindNearestFireTarget(int32, int32, int32, FVertigyroFireTarget&) const override { return false; }
    bool AreRiotLogsEnabled() const override { return false; }
    void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward) override
    {
        // The text is code, event and count in that order, so "notify 19 7 1" is code 19 for event
        // 7 with a count of 1. The suffix appears when bNoReward is set, which lets one string
        // comparison cover that argument too.
        Calls.push_back("notify " + std::to_string(Code) + " " + std::to_string(EventId) + " " + std::to_string(Count) +
                        (bNoReward ? " unpaid" : ""));
    }
    void ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count, bool bNoReward) override
    {
        Calls.push_back("tile " + std::to_string(Code) + " " + std::to_string(EventId) + " " + std::to_string(X) + "," +
                        std::to_string(Y) + " " + std::to_string(Count) + (bNoReward ? " unpaid" : ""));
    }
    // The comma operator records the call and then yields true. The labels differ from the method
    // names, and the outcome table compares labels: a pickup logs "rescue", a delivery "board" and
    // a casualty "drop off".
    bool TryCountPassengerPickup(AVertigyroGroundAgent*) override { return Calls.push_back("rescue"), true; }
    bool TryCountPassengerDelivery(AVertigyroGroundAgent*) override { return Calls.push_back("board"), true; }
    bool TryCountPassengerCasualty(AVertigyroGroundAgent*) override { return Calls.push_back("drop off"), true; }
};
IMPLEMENT_CLASS(ARecordingMissions);

// A walker 2 cm short of the east edge of tile (30, 30) of a flat city, owned by its traffic
// system, facing east (+x); blocks stand in for steps, walls and drops.
class VertigyroGroundAgentHostActionsTest : public FTrafficCityTest
{
protected:
    void SetUp() override
    {
        Traffic = Rebuild();
        ASSERT_NE(Traffic, nullptr);
        Traffic->PedestrianAgents.clear();
        Unit = Traffic->GetOriginalUnitScale();
        // Land is still 0 while the probe point is worked out, and the call then fills it with the
        // terrain height that later positions build on.
        ASSERT_TRUE(Traffic->GetTerrainHeightAt(EdgeOfTile(30, 30, 0.0), Land));
        // Pavement under the walker and east of it.
        for (int32 X : {30, 31})
        {
            Traffic->TilePeopleClasses[X + 30 * CityTilesPerSide] = PavementClass;
        }
        Climb = Unit * 5.0f;
        // These copies must be taken after the pavement is painted and before ResetScene, which
        // writes them back. Taken earlier they would lose the pavement; without them the first
        // reset would empty both grids.
        WaterFlags = Traffic->TileWaterFlags;
        PeopleClasses = Traffic->TilePeopleClasses;
        ResetScene();
        // The tile is read back from the walker's real position, so a change to the placement
        // formula stops the tests here instead of letting them edit the wrong tile.
        ASSERT_TRUE(Traffic->WorldToTile(Walker->GetActorLocation(), HereX, HereY));
        ASSERT_EQ(HereX, 30);
    }

    // A fresh walker on the untouched city.
    void ResetScene()
    {
        // The previous walker is in this list as well, so pointers to it or to earlier blocks must
        // not be used after a reset. A helicopter or mission actor spawned by a test is not listed
        // and stays.
        for (AActor* const Actor : Spawned)
        {
            Actor->Destroy();
        }
        Spawned.clear();
        Traffic->PedestrianAgents.clear();
        Traffic->TileWaterFlags = WaterFlags;
        Traffic->TilePeopleClasses = PeopleClasses;
        Walker = SpawnPerson(EdgeOfTile(30, 30, 0.0));
        Walker->Person.Attributes[Pace] = 6;
        RaiseWalker(0.0);
    }

    // The walker's feet this far above the land.
    void RaiseWalker(double Height)
    {
        const FVector Edge = EdgeOfTile(30, 30, 0.0);
        // The actor's location is the centre of its capsule, so half the capsule height is added
        // to put the feet at Land + Height.
        Walker->SetActorLocation(FVector(Edge.X, Edge.Y, Land + Height + Walker->GetCapsuleHalfHeight()));
    }

    FVector EdgeOfTile(int32 X, int32 Y, double FeetZ) const
    {
        // Tile 0 starts 64 tiles west of the world origin, and tile Y runs against world Y. For
        // tile (30, 30) X is 31 * 400 - 25600 - 2 = -13202, 2 cm short of the edge at -13200, and
        // Y is 25600 - 30.5 * 400 = 13400, the middle of the row.
        return FVector((X + 1) * TileCm - 64.0 * TileCm - 2.0, 64.0 * TileCm - (Y + 0.5) * TileCm, Land + FeetZ + 22.0);
    }

    AStepTestPerson* SpawnPerson(const FVector& Location)
    {
        AStepTestPerson* const Person =
            World->SpawnActor<AStepTestPerson>(AStepTestPerson::StaticClass(), FTransform(Location));
        // The owner is the person's link to the traffic system; a pace without one just picks a
        // clip, as the ownerless test shows.
        Person->SetOwner(Traffic);
        Person->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
        ResetPersonForState(Person->Person, EVertigyroPersonState::Ambient);
        // Presence is set after the reset so that the reset cannot undo it. A person who is not
        // present does not stop a walker.
        Person->Person.Attributes[Attribute::Present] = 1;
        Person->bBehaviorRunning = true;
        Traffic->PedestrianAgents.push_back(Person);
        Spawned.push_back(Person);
        return Person;
    }

    // A block whose top is at TopZ, from MinX eastward.
    void SpawnBlock(double MinX, double TopZ, double Depth = 400.0)
    {
        const FVector Extent(200.0, 2000.0, Depth / 2.0);
        // The box is centred 200 cm east of MinX with a half width of 200, so it covers MinX to
        // MinX + 400. Its centre lies half of Depth below the wanted top, so a low step with the
        // default depth reaches down into the ground, while a small Depth makes a thin deck.
        ACollisionTestBoxActor* const Block = World->SpawnActor<ACollisionTestBoxActor>(
            FVector(MinX + 200.0, Walker->GetActorLocation().Y, Land + TopZ - Depth / 2.0), FRotator::ZeroRotator);
        Block->Box->SetBoxExtent(Extent);
        Block->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        Spawned.push_back(Block);
    }

    // Returns a reference, so assigning to the result edits the grid itself. Grids are stored row
    // by row, with X + Y * CityTilesPerSide as the index.
    uint8& EastTile(std::vector<uint8>& Grid) const { return Grid[(HereX + 1) + HereY * CityTilesPerSide]; }

    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AStepTestPerson* Walker = nullptr;
    float Unit = 1.0f;
    float Land = 0.0f;
    float Climb = 1.0f;
    int32 HereX = -1;
    int32 HereY = -1;
    std::vector<uint8> WaterFlags;
    std::vector<uint8> PeopleClasses;
    std::vector<AActor*> Spawned;
};

AVertigyroHelicopterPawn* SpawnPlayerHelicopter(FTestWorld& World, const FVector& Location)
{
    AVertigyroHelicopterPawn* const Helicopter = World->SpawnActorDeferred<AVertigyroHelicopterPawn>(
        AVertigyroHelicopterPawn::StaticClass(), FTransform(Location));
    // Both flags have to be cleared between the deferred spawn and FinishSpawning, before
    // BeginPlay can act on them. This keeps the helicopter free of tuning and mesh files.
    Helicopter->bLoadTuningOnBeginPlay = false;
    Helicopter->bLoadHelicopterMeshOnBeginPlay = false;
    Helicopter->FinishSpawning(FTransform(Location));
    World->SpawnActor<APlayerController>()->Possess(Helicopter);
    return Helicopter;
}
} // namespace

TEST_F(VertigyroGroundAgentHostActionsTest, PaceTriesEndInTheirResults)
{
    const double StepCm = 6.0 * Unit / 12.0;
    // Half a pace ahead, so that a block starting here lies between the walker and the end of its
    // pace. The value stays valid for later walkers because ResetScene puts them on the same spot.
    const double Ahead = Walker->GetActorLocation().X + StepCm / 2.0;
    struct FPaceCase
    {
        const char* Name;
        // Runs after ResetScene. The lambdas reach Walker through the captured fixture, so they
        // act on the new walker and not on the one that stood here when the table was built.
        std::function<void()> Arrange;
        bool bMoves;
        // Over these tests 0 means the pace is taken, 1 a rise too high, 2 a drop, 3 ground the
        // walker may not enter, and 5 another person in the way.
        int32 Result;
        const char* Clip;
        int32 Facing;
    };
    const FPaceCase Cases[] = {
        {"open ground", [] {}, true, 0, "1Wal", 0},
        {"running", [&] { Walker->Person.Attributes[Pace] = 9; }, true, 0, "1Run", 0},
        {"a rise of exactly the climb", [&] { SpawnBlock(Ahead, Climb); }, true, 0, "1Wal", 0},
        {"a rise above the climb", [&] { SpawnBlock(Ahead, Climb + 2.0); }, false, 1, "FaCl", 0},
        {"a wall", [&] { SpawnBlock(Ahead, 300.0); }, false, 1, "FaCl", 0},
        {"a wall before a person",
         [&]
         {
             // The wall starts half a pace away and the person stands a full pace away. Result 1
             // instead of 5 shows that the wall is reported before the bump.
             SpawnBlock(Ahead, 300.0);
             SpawnPerson(Walker->GetActorLocation() + FVector(StepCm, 0.0, 0.0));
         },
         false, 1, "FaCl", 0},
        {"a drop",
         [&]
         {
             RaiseWalker(2.0 * Climb);
             // The block ends at Ahead and carries the raised walker. Beyond it the ground lies 2
             // * Climb lower, which is more than a pace may step down.
             SpawnBlock(Ahead - 400.0, 2.0 * Climb);
         },
         false, 2, "Whoa", 0},
        {"a step test skipped",
         [&]
         {
             // With this attribute set, the same 300 cm wall that stops the walker in an earlier
             // case no longer does.
             Walker->Person.Attributes[40] = 1;
             SpawnBlock(Ahead, 300.0);
         },
         true, 0, "1Wal", 0},
        {"water at ground level", [&] { EastTile(Traffic->TileWaterFlags) = 1; }, false, 3, "NoMo", 0},
        {"water under a raised walk",
         [&]
         {
             EastTile(Traffic->TileWaterFlags) = 1;
             const double Deck = 21.0 * Unit;
             RaiseWalker(Deck);
             SpawnBlock(Ahead - 400.0, Deck, 10.0);
             // Two thin decks meet at Ahead, so the walk continues level above the flooded tile
             // and neither a drop nor the water stops the pace.
             SpawnBlock(Ahead, Deck, 10.0);
         },
         true, 0, "1Wal", 0},
        {"a road from the pavement", [&] { EastTile(Traffic->TilePeopleClasses) = 7; }, false, 3, "NoMo", 0},
        {"a road while jaywalking",
         [&]
         {
             EastTile(Traffic->TilePeopleClasses) = 7;
             Walker->bJaywalkAllowed = true;
         },
         true, 0, "1Wal", 0},
        {"a road for a band member",
         [&]
         {
             EastTile(Traffic->TilePeopleClasses) = 7;
             Walker->PaceByte = 1;
         },
         true, 0, "1Wal", 0},
        {"a wall, all directions tried",
         [&]
         {
             // The wall still blocks facing 0, so the walker turns until a direction is open and
             // ends on facing 2 with its pace taken.
             Walker->Person.Attributes[Attribute::TriesAllDirections] = 1;
             SpawnBlock(Ahead, 300.0);
         },
         true, 0, "1Wal", 2},
        {"a post square left outward",
         [&]
         {
             Walker->bPostActive = true;
             Walker->PostCentre = Walker->GetActorLocation();
             // The post is centred on the walker with a radius of 1 cm, so the pace east would
             // leave it.
             Walker->PostRadiusCm = 1.0f;
         },
         false, 3, "NoMo", 0},
    };
    for (const FPaceCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ResetScene();
        Case.Arrange();
        const FVector Before = Walker->GetActorLocation();
        EXPECT_EQ(Walker->AnimateStep(Walker->Person), Case.bMoves);
        EXPECT_EQ(Walker->PaceLastStepResult, Case.Result);
        EXPECT_EQ(Walker->Person.CurrentClip, Case.Clip);
        EXPECT_EQ(Walker->Person.Attributes[Attribute::Facing], Case.Facing);
        EXPECT_EQ(Walker->GetActorLocation(), Before) << "a pace leaves the moving to the movement";
        if (Case.bMoves)
        {
            const double Rate = Walker->BehaviorTickRate;
            // Velocity is pace length times ticks per second. At pace 6 the walker covers half a
            // Unit in a tick, so the speed is Unit / 2 * Rate.
            EXPECT_NEAR(Walker->StepVelocity.Size(), Walker->Person.Attributes[Pace] * Unit / 12.0 * Rate, 1e-3);
            // The step lasts a quarter tick longer than the tick itself, so the velocity does not
            // run out before the next pace is due.
            EXPECT_FLOAT_EQ(Walker->StepSeconds, 1.25f / Walker->BehaviorTickRate);
        }
        else
        {
            EXPECT_EQ(Walker->StepVelocity, FVector::ZeroVector);
        }
    }
}

TEST_F(VertigyroGroundAgentHostActionsTest, StandingAndOwnerlessPacesOnlySetTheClip)
{
    Walker->Person.Attributes[Pace] = -4;
    // A leftover velocity is planted first, so the zero below proves that standing clears it. The
    // call still returns true, so true alone does not mean that the walker moves.
    Walker->StepVelocity = FVector(5.0, 0.0, 0.0);
    EXPECT_TRUE(Walker->AnimateStep(Walker->Person));
    EXPECT_EQ(Walker->Person.CurrentClip, "NoMo");
    EXPECT_EQ(Walker->StepVelocity, FVector::ZeroVector);

    Walker->SetOwner(nullptr);
    // Pace 6 gave "1Wal" in the table above, and 7 already gives "1Run".
    Walker->Person.Attributes[Pace] = 7;
    EXPECT_TRUE(Walker->AnimateStep(Walker->Person));
    EXPECT_EQ(Walker->Person.CurrentClip, "1Run");
}

TEST_F(VertigyroGroundAgentHostActionsTest, ABumpMakesTheOtherReactAndThePersonChat)
{
    // Exactly one pace ahead: 6 * Unit / 12 is the distance the walker is about to cover.
    AStepTestPerson* const Other = SpawnPerson(Walker->GetActorLocation() + FVector(6.0 * Unit / 12.0, 0.0, 0.0));
    Walker->Person.Attributes[BumpProgram] = 812;
    EXPECT_FALSE(Walker->AnimateStep(Walker->Person));
    EXPECT_EQ(Walker->PaceLastStepResult, 5);
    ASSERT_EQ(Other->Reactions.size(), 1u);
    EXPECT_EQ(Other->Reactions[0].Mode, 13);
    EXPECT_EQ(Other->Reactions[0].Source, Walker);
    EXPECT_EQ(Other->Reactions[0].Value, 812);
    // The event carries the place of the person who was bumped, not that of the walker who caused
    // it.
    EXPECT_EQ(Other->Reactions[0].Location, Other->GetActorLocation());
    // Either clip is accepted, so the test does not depend on which of the two is picked.
    EXPECT_TRUE(Walker->Person.CurrentClip == "2Gab" || Walker->Person.CurrentClip == "HipH")
        << Walker->Person.CurrentClip;

    // One who is not present in the world is walked through.
    Other->Person.Attributes[Attribute::Present] = 0;
    EXPECT_TRUE(Walker->AnimateStep(Walker->Person));
}

TEST_F(VertigyroGroundAgentHostActionsTest, OutcomesGoToTheirNotices)
{
    // Spawning the actor is enough; nothing hands it to the walker, which has to find it in the
    // world.
    ARecordingMissions* const Missions = World->SpawnActor<ARecordingMissions>();
    struct FOutcomeCase
    {
        int32 State;
        int32 Outcome;
        const char* Call; // empty for none
        bool bResolutionReported;
    };
    // The same outcome can lead to different calls depending on the state. Outcome 1 sends nothing
    // in state 0, "notify 21" in state 3 and "board" in state 1. The last column is separate from
    // the call: outcomes 1 and 5 in state 3 both send code 21, yet only 5 marks the resolution as
    // reported.
    const FOutcomeCase Cases[] = {
        {0, 0, "notify 19 7 1", false},
        {3, 1, "notify 21 7 1", false},
        {3, 5, "notify 21 7 1", true},
        {3, 4, "notify 20 7 1", true},
        {0, 9, "notify 37 7 1", true},
        {0, 10, "notify 23 7 1", false},
        {0, 11, "notify 31 7 1", false},
        {0, 3, "", false},
        {0, 12, "", false},
        {0, 1, "", false},
        {0, 2, "tile 30 7 30,30 0 unpaid", false},
        {0, 6, "tile 0 7 30,30 0 unpaid", false},
        {6, 10, "drop off", false},
        {4, 0, "rescue", false},
        {1, 1, "board", false},
        {0, 7, "board", false},
    };
    for (const FOutcomeCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << Case.State << " outcome " << Case.Outcome);
        Missions->Calls.clear();
        // One walker serves the whole table, so its inputs are rewritten for each case; a flag
        // left set by one row would spoil the check on the next.
        Walker->bResolutionReported = 0;
        Walker->MissionEventId = 7;
        Walker->Person.Attributes[Attribute::PersonState] = static_cast<int16>(Case.State);
        Walker->ReportBehaviorOutcome(Walker->Person, Case.Outcome);
        // An empty Call becomes an empty list, not a list holding an empty string. Comparing whole
        // lists also catches a second, unwanted notice.
        EXPECT_EQ(Missions->Calls,
                  std::string(Case.Call).empty() ? std::vector<std::string>{} : std::vector<std::string>{Case.Call});
        EXPECT_EQ(Walker->bResolutionReported != 0, Case.bResolutionReported);
    }

    Missions->Calls.clear();
    Walker->MissionEventId = -1;
    Walker->ReportBehaviorOutcome(Walker->Person, 0);
    EXPECT_TRUE(Missions->Calls.empty()) << "a person without an event reports nothing";
}

TEST_F(VertigyroGroundAgentHostActionsTest, TheHelicopterStandsWithinFourStepsRoundingTiesToEven)
{
    AVertigyroHelicopterPawn* const Helicopter =
        SpawnPlayerHelicopter(World, Walker->GetActorLocation() + FVector(500.0, 0.0, 0.0));
    // The accepted range is not symmetric about zero. The limits fit a floor to steps of 6.25 cm
    // that must stay within four: 31.2 falls in step 4 and passes, 31.25 is step 5 and fails, -25
    // is step -4 and passes, and -25.1 falls to -5 and fails.
    const std::pair<float, bool> Cases[] = {{0.0f, true},    {28.125f, true}, {31.2f, true},
                                            {31.25f, false}, {-25.0f, true},  {-25.1f, false}};
    for (const auto& [Clearance, bGrounded] : Cases)
    {
        Helicopter->GroundClearanceCm = Clearance;
        EXPECT_EQ(Walker->TestHelicopterCondition(Walker->Person, 1), bGrounded) << Clearance;
    }
    // The last case left -25.1, which fails by itself. With the clearance back at 0, the refusals
    // below come from the condition number and from the person's state and frame.
    Helicopter->GroundClearanceCm = 0.0f;
    EXPECT_FALSE(Walker->TestHelicopterCondition(Walker->Person, 2));
    Walker->Person.Attributes[Attribute::PersonState] = EVertigyroPersonState::AerialCop;
    Walker->Person.PushFrame(1053);
    // The frame must be pushed first, since TopFrame returns the one being edited here.
    Walker->Person.TopFrame()->RecordIndex = 9;
    EXPECT_FALSE(Walker->TestHelicopterCondition(Walker->Person, 1));
}

TEST_F(VertigyroGroundAgentHostActionsTest, TheHelicopterFigureScalesTheRideValueByTheDamageRatio)
{
    // This has to come before the spawn below, while there is no helicopter to read.
    EXPECT_EQ(Walker->GetHelicopterFigure(), 0) << "no helicopter";
    AVertigyroHelicopterPawn* const Helicopter =
        SpawnPlayerHelicopter(World, Walker->GetActorLocation() + FVector(500.0, 0.0, 0.0));
    struct FCase
    {
        int32 MaxDamage;
        int32 HealthLeft;
        int32 RideValue;
        int32 Figure;
    };
    // The figure is the ride value times MaxDamage / HealthLeft with the fraction dropped: 100 *
    // 604 / 302 = 200, and 604 / 3 gives 201. Health of 0 or less counts as 1, hence 60400.
    // Results stop at 65535 upward, where 200 * 604 would be 120800, and at the lowest int32
    // downward. The ride value is read as a signed 16-bit number, so 0x18000 becomes -32768.
    const FCase Cases[] = {
        {604, 604, 0, 0},     {604, 604, 100, 100},        {604, 302, 100, 200},
        {604, 3, 1, 201},     {604, 0, 100, 60400},        {604, -20, 100, 60400},
        {604, 1, 200, 65535}, {604, 604, -100, -100},      {2147483647, 1, -32768, -2147483647 - 1},
        {0, 604, 32767, 0},   {604, 604, 0x18000, -32768},
    };
    for (const FCase& Case : Cases)
    {
        Helicopter->FlightState.Params.MaxDamage = Case.MaxDamage;
        Helicopter->FlightState.Health = Case.HealthLeft;
        Helicopter->FlightState.Reserved = Case.RideValue;
        EXPECT_EQ(Walker->GetHelicopterFigure(), Case.Figure)
            << Case.MaxDamage << " / " << Case.HealthLeft << " x " << Case.RideValue;
    }
}

TEST_F(VertigyroGroundAgentHostActionsTest, UnknownOpcodesAreRecordedOnce)
{
    // 200 returns once after a different opcode and once straight after itself, so remembering
    // just the last opcode would not be enough.
    for (int32 Opcode : {200, 201, 200, 200})
    {
        Walker->RecordUnknownOpcode(Opcode);
    }
    EXPECT_EQ(Walker->ReportedOpcodes, (std::set<int32>{200, 201}));
}

TEST_F(VertigyroGroundAgentHostActionsTest, AlightingNeedsFeetNearTheGroundAndDryLand)
{
    EXPECT_TRUE(Walker->CanAlightHere());
    // The limit of 6 * Unit is exclusive: half a centimetre below it passes, the exact height does
    // not, and AlightHere refuses there as well.
    RaiseWalker(6.0 * Unit - 0.5);
    EXPECT_TRUE(Walker->CanAlightHere());
    RaiseWalker(6.0 * Unit);
    EXPECT_FALSE(Walker->CanAlightHere());
    EXPECT_FALSE(Walker->AlightHere());

    // Back on the ground first, so that the water on the walker's own tile is the one reason left
    // to refuse.
    RaiseWalker(0.0);
    Traffic->TileWaterFlags[HereX + HereY * CityTilesPerSide] = 1;
    EXPECT_FALSE(Walker->CanAlightHere());
}

TEST_F(VertigyroGroundAgentHostActionsTest, HandOffReachCountsTheCapsuleAndTheHeight)
{
    AVertigyroHelicopterPawn* const Helicopter =
        SpawnPlayerHelicopter(World, Walker->GetActorLocation() + FVector(2000.0, 0.0, 0.0));
    EXPECT_FALSE(Walker->IsWithinHandoffReach(Helicopter));
    Walker->Carrier = Helicopter;
    EXPECT_TRUE(Walker->IsWithinHandoffReach(Helicopter)) << "its own carrier is always within reach";
    // The carrier link overrides distance, so it has to be dropped before the measurements below
    // can mean anything.
    Walker->Carrier.Reset();

    float Radius = 0.0f;
    float HalfHeight = 0.0f;
    Helicopter->GetSimpleCollisionCylinder(Radius, HalfHeight);
    const double Feet = Walker->GetActorLocation().Z - Walker->GetCapsuleHalfHeight();
    // Puts the bottom of the helicopter's collision cylinder exactly
    // HelicopterHandoffMaxVerticalCm above the walker's feet, the greatest height still allowed.
    // The expected value is computed, because the sideways reach depends on the airframe's shape
    // and on the capsule radius.
    Helicopter->SetActorLocation(FVector(Walker->GetActorLocation().X, Walker->GetActorLocation().Y,
                                         Feet + HalfHeight + Walker->HelicopterHandoffMaxVerticalCm));
    EXPECT_EQ(Walker->IsWithinHandoffReach(Helicopter),
              Helicopter->GetDistanceToAirframeCm(Walker->GetActorLocation(), false) <=
                  Walker->HelicopterHandoffReachCm + Walker->GetCapsuleRadius());
    Helicopter->SetActorLocation(Helicopter->GetActorLocation() + FVector(0.0, 0.0, 1.0));
    EXPECT_FALSE(Walker->IsWithinHandoffReach(Helicopter)) << "one centimetre too high";
}

TEST_F(VertigyroGroundAgentHostActionsTest, ASecondWriteOffLaysThePersonDead)
{
    Walker->MissionEventId = 4;
    Walker->Person.Attributes[Attribute::PersonState] = EVertigyroPersonState::Rioter;
    // Starts at a value other than 0 so that the clearing checked below is visible.
    Walker->Person.Attributes[14] = 3;
    Walker->Person.Attributes[Attribute::Present] = 1;
    Walker->WriteOff(Walker->Person);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::PersonState], 0);
    EXPECT_EQ(Walker->MissionEventId, -1);
    EXPECT_EQ(Walker->Person.Attributes[14], 0);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::WrittenOffOrDead], 1);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Present], 1);
    EXPECT_TRUE(Walker->Person.bWrittenOff);
    EXPECT_EQ(Walker->Person.CurrentClip, "Inju");
    EXPECT_EQ(Walker->PortraitState, 1);

    // Nothing is reset in between: the second call must find the marks left by the first to move
    // from "Inju" to "Dead".
    Walker->WriteOff(Walker->Person);
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Head], 10);
    EXPECT_EQ(Walker->PortraitState, 2);
    EXPECT_EQ(Walker->Person.CurrentClip, "Dead");
}

TEST_F(VertigyroGroundAgentHostActionsTest, SlottedVoicesHoldASlotAndARefusedStartIsTriedAgain)
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(World.World);
    ASSERT_NE(Audio, nullptr);

    // Out of earshot: neither plain nor forced, no pilot on foot and not aboard.
    Walker->PlayVoice(14, true, false, false);
    EXPECT_EQ(Walker->VoiceSlot, -1);
    // A slotted group without a slot, and no leave to take one.
    Walker->PlayVoice(14, false, true, false);
    EXPECT_EQ(Walker->VoiceSlot, -1);

    // The world has no sound for the group, so its start is refused but the slot is kept.
    Walker->PlayVoice(14, true, true, false);
    EXPECT_EQ(Walker->VoiceSlot, 113);
    // The group is not noted as playing, so a later call can try the start again in the slot
    // already held.
    EXPECT_EQ(Walker->VoiceGroupInSlot, -1);
    EXPECT_EQ(Walker->VoiceFlag, 1);

    // Group -1 ends the voice and gives up the slot, even with the other arguments false.
    Walker->PlayVoice(-1, false, false, false);
    EXPECT_EQ(Walker->VoiceSlot, -1);
    EXPECT_EQ(Walker->VoiceFlag, 0);
    EXPECT_EQ(Audio->AllocateVoiceSlot(), 113) << "the slot went back to the audio";
}
