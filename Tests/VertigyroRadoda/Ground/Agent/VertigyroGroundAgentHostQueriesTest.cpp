/*
 * Checks how a ground agent answers the questions and walking orders of its behaviour program:
 * selecting the nearest object of a class, walking to it, reading the player's motion, probing a
 * riot, facing things and finding fires. The fixture puts one walker on tile (30, 30) of a flat
 * city, and each test arranges people, vehicles, a helicopter or missions around it. Scripted
 * subclasses replace the walking step and the mission answers, so results depend on the agent's
 * own decisions. A selection stored on the person is shared state: SELECT fills or clears it, and
 * GOTO and the facing calls read it. The captured trace lines are compared word for word.
 */
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/PlayerController.h"

#include "Fixtures/Behavior/PeopleTraceCapture.h"
#include "Fixtures/Traffic/TrafficCityTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// A person whose pace is scripted (the pace proper comes with the actions) and which keeps the
// goto-step byte it saw; its programs never run on their own.
class AScriptedPaceAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(AScriptedPaceAgent, AVertigyroGroundAgent)

public:
    // Scripted outcome of the next walking step: whether it moved, whether it touched the
    // selection, and the result code that GOTO reports when the step did not move.
    bool bPaceMoves = false;
    bool bPaceTouches = false;
    int32 PaceResult = 0;
    int32 Paces = 0;
    bool bGotoStepDuringPace = false;

    // Keeping behaviour from spawning or stepping means that nothing but the test's direct calls
    // changes the person, its selection or its random state.
    void SpawnBehavior() override {}
    void StepBehavior(float) override {}
    bool BuildPedestrianFigure() override { return false; }
    bool LoadOriginalMeshFromOriginalGameRoot() override { return false; }
    bool AnimateStep(FVertigyroPersonBehavior&) override
    {
        ++Paces;
        // PaceGotoStep is sampled here because it is set only around the step; by the time
        // GotoSelectedObject returns it is back to 0, as the GOTO test checks.
        bGotoStepDuringPace = PaceGotoStep != 0;
        // Touching is reported separately from moving, so a step can touch without moving, which
        // the refused height gate cases rely on.
        PaceArrivedAtSelection = bPaceTouches ? 1 : 0;
        PaceLastStepResult = PaceResult;
        return bPaceMoves;
    }
};
IMPLEMENT_CLASS(AScriptedPaceAgent);

// The world's mission system as people see it, answering as the test sets it.
class AScriptedMissions : public AActor, public IVertigyroAgentMissions
{
    DECLARE_CLASS(AScriptedMissions, AActor)

public:
    int32 EventId = 7;
    int32 TargetX = -1;
    int32 TargetY = -1;
    // With -1 no riot exists; a test makes the walker's own event the riot by storing the walker's
    // MissionEventId here.
    int32 RiotEventId = -1;
    bool bRiotLogs = true;
    FVertigyroFireTarget Fire;

    bool GetEventTargetTile(int32 Id, int32& OutX, int32& OutY) const override
    {
        // The outputs are written even when the answer is false, so with no target set the caller
        // receives -1, -1 and has to go by the return value.
        OutX = TargetX;
        OutY = TargetY;
        return Id == EventId && TargetX >= 0;
    }
    int32 FindEventIdWithFlags(int32 Flags) const override { return Flags == 0x1000 ? RiotEventId : -1; }
    bool FindNearestFireTarget(int32, int32, int32, FVertigyroFireTarget& OutTarget) const override
    {
        // Position and radius are ignored, so any limit on the search seen in a test comes from
        // the agent and not from this answer.
        OutTarget = Fire;
        return Fire.TileX != -1;
    }
    bool AreRiotLogsEnabled() const override { return bRiotLogs; }
};
IMPLEMENT_CLASS(AScriptedMissions);

constexpr double PersonHalfHeightCm = 22.0;

FVector TileCentre(int32 X, int32 Y, double FeetZ = 0.0)
{
    // Tiles are 400 cm wide with the world origin at the corner of tile 64. Tile y runs against
    // world Y: tile (30, 30) lies at X = 12200 - 25600 = -13400 and Y = 25600 - 12200 = 13400.
    constexpr double Tile = 400.0;
    return FVector((X + 0.5) * Tile - 64.0 * Tile, 64.0 * Tile - (Y + 0.5) * Tile, FeetZ + PersonHalfHeightCm);
}

std::string Pad(const std::string& Label)
{
    std::string Padded = Label;
    // Pads to 18 columns but never cuts, because a longer name keeps its own length.
    Padded.resize(std::max<std::size_t>(Padded.size(), 18), ' ');
    return Padded;
}

// A walker on tile (30, 30) of a flat city, owned by its traffic system; helpers place other
// people, a helicopter for the player and the mission system.
class VertigyroGroundAgentHostTest : public FTrafficCityTest
{
protected:
    void SetUp() override
    {
        Traffic = Rebuild();
        ASSERT_NE(Traffic, nullptr);
        // The rebuilt traffic brings its own pedestrians; dropping them from the list leaves the
        // people placed by the test as the only candidates for a selection.
        Traffic->PedestrianAgents.clear();
        Walker = SpawnPerson(TileCentre(30, 30), EVertigyroPersonState::Ambient);
        // Both settings are needed before the first query, since most tests compare the people
        // lines that the calls below leave in the capture.
        Trace.SetStates("*");
        Trace.SetTrace(true);
    }

    AScriptedPaceAgent* SpawnPerson(const FVector& Location, int32 State,
                                    EVertigyroGroundAgentKind Kind = EVertigyroGroundAgentKind::Pedestrian)
    {
        AScriptedPaceAgent* const Person =
            World->SpawnActor<AScriptedPaceAgent>(AScriptedPaceAgent::StaticClass(), FTransform(Location));
        // The agent reaches the traffic system through its owner; tests that clear the owner get
        // the answers for a missing traffic system.
        Person->SetOwner(Traffic);
        Person->ConfigureAgent(Kind, "", "", 230.0f);
        // The reset comes first, so that the Present mark set after it is not lost to it.
        ResetPersonForState(Person->Person, State);
        Person->Person.Attributes[Attribute::Present] = 1;
        // Set by hand because the overridden SpawnBehavior starts nothing.
        Person->bBehaviorRunning = true;
        // Only pedestrians join the traffic system's list. A vehicle stays unknown to SELECT until
        // the test enters it in a station unit or among the robber cars.
        if (Kind == EVertigyroGroundAgentKind::Pedestrian)
        {
            Traffic->PedestrianAgents.push_back(Person);
        }
        return Person;
    }

    AVertigyroHelicopterPawn* SpawnPlayerHelicopter(const FVector& Location)
    {
        // Spawning is deferred so that both load switches are off before the spawn finishes, which
        // keeps the helicopter independent of installed tuning and mesh files.
        AVertigyroHelicopterPawn* const Helicopter = World->SpawnActorDeferred<AVertigyroHelicopterPawn>(
            AVertigyroHelicopterPawn::StaticClass(), FTransform(Location));
        Helicopter->bLoadTuningOnBeginPlay = false;
        Helicopter->bLoadHelicopterMeshOnBeginPlay = false;
        Helicopter->FinishSpawning(FTransform(Location));
        // Possession by a player controller is what makes this the player's helicopter for the
        // agent's queries.
        World->SpawnActor<APlayerController>()->Possess(Helicopter);
        return Helicopter;
    }

    AScriptedMissions* SpawnMissions() { return World->SpawnActor<AScriptedMissions>(); }

    std::string Line(const std::string& Text) const { return Pad(Walker->GetName()) + " " + Text; }

    bool Select(int32 ObjectClass, int32& OutDistance)
    {
        return Walker->SelectNearestObject(Walker->Person, ObjectClass, OutDistance);
    }

    // A selection of another person, as SELECT leaves it.
    void SelectPerson(AActor* Target)
    {
        // Writes all four selection fields, so a rope end or bare location left by an earlier
        // selection cannot leak into the next walk.
        Walker->Person.SelectedActor = Target;
        Walker->Person.SelectedLocation = Target->GetActorLocation();
        Walker->Person.bHasSelection = true;
        Walker->Person.bSelectionIsRopeEnd = false;
    }

    FPeopleTraceCapture Trace;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AScriptedPaceAgent* Walker = nullptr;
};
} // namespace

TEST_F(VertigyroGroundAgentHostTest, SelectFindsEachClassAndAMissClearsTheSelection)
{
    // The offsets put each candidate on a known tile. The cop at Y - 900 stands at (25600 - 12500)
    // / 400 = 32.75, so on tile row 32, two tiles away.
    const FVector Here = Walker->GetActorLocation();
    AScriptedPaceAgent* const Patient =
        SpawnPerson(Here + FVector(300.0, 0.0, 0.0), EVertigyroPersonState::MedevacPatient);
    AScriptedPaceAgent* const Robber = SpawnPerson(Here + FVector(0.0, 500.0, 0.0), EVertigyroPersonState::Robber);
    AScriptedPaceAgent* const Cop = SpawnPerson(Here + FVector(0.0, -900.0, 0.0), EVertigyroPersonState::FootCop);
    AScriptedPaceAgent* const Ambient = SpawnPerson(Here + FVector(-400.0, 0.0, 0.0), EVertigyroPersonState::Ambient);
    AScriptedPaceAgent* const Truck =
        SpawnPerson(Here + FVector(800.0, 800.0, 0.0), 0, EVertigyroGroundAgentKind::Vehicle);
    AScriptedPaceAgent* const Police =
        SpawnPerson(Here + FVector(-800.0, 0.0, 0.0), 0, EVertigyroGroundAgentKind::Vehicle);
    AScriptedPaceAgent* const Ambulance =
        SpawnPerson(Here + FVector(0.0, 1200.0, 0.0), 0, EVertigyroGroundAgentKind::Vehicle);
    AScriptedPaceAgent* const RobberCar =
        SpawnPerson(Here + FVector(1200.0, 0.0, 0.0), 0, EVertigyroGroundAgentKind::Vehicle);
    // One unit from each of the three stations, in three different active states, so that finding
    // a unit does not hinge on a single state.
    Traffic->StationUnits[0][0].Vehicle = Truck;
    Traffic->StationUnits[0][0].State = EVertigyroDispatchUnitState::EnRoute;
    Traffic->StationUnits[1][0].Vehicle = Police;
    Traffic->StationUnits[1][0].State = EVertigyroDispatchUnitState::Chasing;
    Traffic->StationUnits[2][0].Vehicle = Ambulance;
    Traffic->StationUnits[2][0].State = EVertigyroDispatchUnitState::OnScene;
    Traffic->RobberCars = {RobberCar};
    AVertigyroHelicopterPawn* const Helicopter = SpawnPlayerHelicopter(Here + FVector(0.0, 0.0, 2000.0));
    // The cop is both the foot cop and the reaction source, which is why classes 4 and 8 below
    // expect the same actor.
    Walker->ReactionSource = Cop;
    AScriptedMissions* const Missions = SpawnMissions();
    Missions->TargetX = 33;
    Missions->TargetY = 28;
    // Matches the EventId default of 7 in the scripted missions; with another number the target
    // tile would be refused.
    Walker->MissionEventId = 7;

    struct FSelectCase
    {
        int32 Class;
        AActor* Expected;
        int32 Distance;
    };
    // Distances are whole tiles along the longer axis: the truck, 800 cm off on both axes, is at 2
    // and not 4. The helicopter hovers 2000 cm up and is still at 0, so height does not count.
    // Class 14 expects the other ambient person, although the walker is itself ambient and in the
    // list.
    const FSelectCase Cases[] = {
        {2, Helicopter, 0}, {4, Cop, 2},     {5, Patient, 1}, {6, Robber, 1},     {8, Cop, 2},      {9, Helicopter, 0},
        {10, Ambulance, 3}, {11, Police, 2}, {12, Truck, 2},  {13, RobberCar, 3}, {14, Ambient, 1},
    };
    for (const FSelectCase& Case : Cases)
    {
        int32 Distance = -1;
        ASSERT_TRUE(Select(Case.Class, Distance)) << "class " << Case.Class;
        EXPECT_EQ(Walker->Person.SelectedActor.Get(), Case.Expected) << "class " << Case.Class;
        EXPECT_EQ(Walker->Person.SelectedLocation, Case.Expected->GetActorLocation()) << "class " << Case.Class;
        EXPECT_EQ(Distance, Case.Distance) << "class " << Case.Class;
        EXPECT_FALSE(Walker->Person.bSelectionIsRopeEnd);
    }

    int32 Distance = -1;
    ASSERT_TRUE(Select(0, Distance)) << "the mission event's target tile";
    EXPECT_EQ(Walker->Person.SelectedActor.Get(), nullptr);
    // From tile (30, 30) to (33, 28) the offsets are 3 and 2, and the larger one is the distance.
    EXPECT_EQ(Distance, 3);
    FVector TargetCentre;
    ASSERT_TRUE(Traffic->TileToWorld(33, 28, TargetCentre));
    EXPECT_EQ(Walker->Person.SelectedLocation, TargetCentre);

    // Class 1 answers with what is already selected, so it depends on the class 0 selection just
    // made, which has a location and no actor.
    ASSERT_TRUE(Select(1, Distance)) << "the selection again keeps the bare location";
    EXPECT_EQ(Walker->Person.SelectedLocation, TargetCentre);

    // Class 3 misses because no rope is out and class 16 because no spotlight has been set on the
    // ground.
    for (const int32 Class : {7, 15, 3, 16, 99, -1})
    {
        // A fresh successful selection before each miss shows that the miss clears it; without it
        // the fields would already be empty from the previous round. The trace is cleared
        // afterwards to leave just the line of the miss.
        ASSERT_TRUE(Select(14, Distance));
        Trace.Clear();
        EXPECT_FALSE(Select(Class, Distance)) << "class " << Class;
        EXPECT_FALSE(Walker->Person.bHasSelection) << "class " << Class;
        EXPECT_EQ(Walker->Person.SelectedActor.Get(), nullptr) << "class " << Class;
        char Expected[64];
        // The class is left-aligned in two columns, so 7 is followed by an extra space and -1 is
        // not.
        std::snprintf(Expected, sizeof(Expected), "SELECT class %-2d -> nothing found", Class);
        EXPECT_EQ(Trace.GetPeopleLines(), std::vector<std::string>{Line(Expected)}) << "class " << Class;
    }
}

TEST_F(VertigyroGroundAgentHostTest, SelectLinesNameTheFindAndReachTheTake)
{
    AScriptedPaceAgent* const Ambient =
        SpawnPerson(Walker->GetActorLocation() + FVector(400.0, 400.0, 0.0), EVertigyroPersonState::Ambient);
    Trace.SetRecording(true);
    int32 Distance = -1;
    ASSERT_TRUE(Select(14, Distance));
    EXPECT_EQ(Distance, 1) << "a diagonal neighbour is one tile away";
    // The tile distance and the centimetres are measured differently: 400 cm on each axis is one
    // tile diagonally, but 400 times the root of 2, rounded to 566 cm. World Y grew, so the tile
    // row fell from 30 to 29.
    const std::string Found = Line("SELECT class 14 -> '" + Ambient->GetName() + "' at 1 tiles (566 cm), tile 31,29");
    EXPECT_EQ(Trace.GetPeopleLines(), std::vector<std::string>{Found});
    ASSERT_EQ(Trace.GetEvents().size(), 1u);
    EXPECT_EQ(Trace.GetEvents()[0].Kind, 1);
    EXPECT_EQ(Trace.GetEvents()[0].Text, Found);
    EXPECT_EQ(Trace.GetEvents()[0].Value, EVertigyroPersonState::Ambient);

    Trace.Clear();
    // Column -5 lies off the map. The spotlight is found, but without a tile no distance can be
    // given, so the selection fails with its own message instead of "nothing found".
    Traffic->SetSpotlightState(TileCentre(-5, 30), 1, true);
    EXPECT_FALSE(Select(16, Distance));
    EXPECT_EQ(Trace.GetPeopleLines(),
              std::vector<std::string>{
                  Line("SELECT class 16 -> found '<location>' but one end has no tile (mine 30,30 theirs -1,-1)")});
    EXPECT_FALSE(Walker->Person.bHasSelection);

    // The same query succeeds once the spot is on the map. The selection then holds a location and
    // no actor.
    Traffic->SetSpotlightState(TileCentre(32, 30), 1, true);
    ASSERT_TRUE(Select(16, Distance));
    EXPECT_EQ(Distance, 2);
    EXPECT_EQ(Walker->Person.SelectedActor.Get(), nullptr);
    Traffic->SetSpotlightState(TileCentre(32, 30), 1, false);
    Trace.Clear();
    EXPECT_FALSE(Select(16, Distance)) << "the spotlight is off the ground";
    EXPECT_EQ(Trace.GetPeopleLines(), std::vector<std::string>{Line("SELECT class 16 -> nothing found")});
}

TEST_F(VertigyroGroundAgentHostTest, SelectRopeEndNeedsTheRopeOutWithPoints)
{
    AVertigyroHelicopterPawn* const Helicopter =
        SpawnPlayerHelicopter(Walker->GetActorLocation() + FVector(0.0, 0.0, 1500.0));
    int32 Distance = -1;
    // The helicopter alone is not enough; the rope has to be deployed and have points.
    EXPECT_FALSE(Select(3, Distance));
    Helicopter->bRopeDeployed = true;
    // The last point is the rope's end. The selection keeps the helicopter as its actor but this
    // point as its location, so the distance is 1, measured to tile 31 and not to the helicopter
    // overhead.
    Helicopter->RopePoints = {Helicopter->GetActorLocation(), TileCentre(31, 30, 50.0)};
    ASSERT_TRUE(Select(3, Distance));
    EXPECT_EQ(Walker->Person.SelectedActor.Get(), Helicopter);
    EXPECT_EQ(Walker->Person.SelectedLocation, TileCentre(31, 30, 50.0));
    EXPECT_TRUE(Walker->Person.bSelectionIsRopeEnd);
    EXPECT_EQ(Distance, 1);
}

TEST_F(VertigyroGroundAgentHostTest, SelectHelicopterFromAPostOnlyWithinItsSquarePerAxis)
{
    const FVector Centre = Walker->GetActorLocation();
    AVertigyroHelicopterPawn* const Helicopter = SpawnPlayerHelicopter(Centre);
    // The post reaches 200 cm and the margin adds 120, so the helicopter is found up to 320 cm
    // from the centre on each axis.
    Walker->SetHospitalPost(Centre, 200.0f);
    Walker->HospitalRoofPostAggroMarginCm = 120.0f;
    struct FPostCase
    {
        FVector Offset;
        bool bFound;
    };
    // The corner at (320, 320) is about 453 cm out and still counts, which a round limit of 320
    // would refuse. One centimetre more on a single axis is too far, and the 900 cm of height
    // plays no part.
    const FPostCase Cases[] = {
        {{320.0, 320.0, 900.0}, true},
        {{321.0, 0.0, 0.0}, false},
        {{0.0, -321.0, 0.0}, false},
        {{-319.0, 319.0, 0.0}, true},
    };
    for (const FPostCase& Case : Cases)
    {
        Helicopter->SetActorLocation(Centre + Case.Offset);
        int32 Distance = -1;
        EXPECT_EQ(Select(2, Distance), Case.bFound) << Case.Offset.X << "," << Case.Offset.Y;
    }
    // Taken as it stands, -500 would leave no reach at all. Counted as 0 it leaves the post's own
    // 200 cm, which holds the helicopter at 199.
    Walker->HospitalRoofPostAggroMarginCm = -500.0f;
    Helicopter->SetActorLocation(Centre + FVector(199.0, 0.0, 0.0));
    int32 Distance = -1;
    EXPECT_TRUE(Select(2, Distance)) << "a negative margin counts as none";
}

TEST_F(VertigyroGroundAgentHostTest, GotoAnswersAndTheirLines)
{
    AVertigyroHelicopterPawn* const Helicopter =
        SpawnPlayerHelicopter(Walker->GetActorLocation() + FVector(0.0, 0.0, 3000.0));
    const std::string Gate = "gap %7.1f cm, gate %s (sill %.1f, feet %.1f, window %.1f)";
    {
        // Being carried by the selected actor, and no longer boarding, counts as arrival before
        // any step is tried, hence no paces.
        Walker->Carrier = Helicopter;
        Walker->bBoarding = false;
        SelectPerson(Helicopter);
        EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Arrived);
        EXPECT_EQ(Trace.GetPeopleLines(),
                  std::vector<std::string>{Line("GOTO   '" + Helicopter->GetName() + "' already aboard -> arrived")});
        EXPECT_EQ(Walker->Paces, 0);
        Walker->Carrier = nullptr;
    }

    // The first entry of Lines is the tail of the line that names the target; the later entries
    // are complete texts after the walker's name.
    struct FGotoCase
    {
        const char* Name;
        double TargetDistanceCm;
        double TargetFeetCm;
        bool bPaceMoves;
        bool bPaceTouches;
        int32 PaceResult;
        EVertigyroGotoResult Expected;
        std::vector<std::string> Lines;
    };
    // The gap is the horizontal distance less 16 cm: 10 gives -6 and 100 gives 84. The gate
    // compares the target's feet (the sill) with the walker's: 30 cm fits in the window of 31.2
    // and 40 does not. Arrival needs both contact and an open gate, so a touching target 40 cm up
    // leaves the walker Walking while the step moves and Blocked once it does not.
    const FGotoCase Cases[] = {
        {"touching",
         10.0,
         0.0,
         false,
         false,
         0,
         EVertigyroGotoResult::Arrived,
         {"gap    -6.0 cm, gate ok  (sill 0.0, feet 0.0, window 31.2)", "GOTO   ARRIVED (already touching)"}},
        {"contact on the step",
         100.0,
         0.0,
         true,
         true,
         0,
         EVertigyroGotoResult::Arrived,
         {"gap    84.0 cm, gate ok  (sill 0.0, feet 0.0, window 31.2)", "GOTO   ARRIVED (contact on the step)"}},
        {"walking",
         100.0,
         30.0,
         true,
         false,
         0,
         EVertigyroGotoResult::Walking,
         {"gap    84.0 cm, gate ok  (sill 30.0, feet 0.0, window 31.2)"}},
        {"a roof 40 cm up",
         10.0,
         40.0,
         true,
         true,
         0,
         EVertigyroGotoResult::Walking,
         {"gap    -6.0 cm, gate REFUSED (sill 40.0, feet 0.0, window 31.2)",
          "GOTO   TOUCHING but the height gate refused it - sill 40.0 vs feet 0.0 (window 31.2)"}},
        {"a roof 40 cm up, then stuck",
         10.0,
         40.0,
         false,
         true,
         1,
         EVertigyroGotoResult::Blocked,
         {"gap    -6.0 cm, gate REFUSED (sill 40.0, feet 0.0, window 31.2)",
          "GOTO   TOUCHING but the height gate refused it - sill 40.0 vs feet 0.0 (window 31.2)",
          "GOTO   BLOCKED, move result 1 (something solid ahead) - the walk ends here and the program takes its false "
          "edge"}},
    };
    for (const FGotoCase& Case : Cases)
    {
        // The height goes in as an offset to the walker's location, whose feet are at 0, so it
        // becomes the sill of the expected line.
        AScriptedPaceAgent* const Target =
            SpawnPerson(Walker->GetActorLocation() + FVector(Case.TargetDistanceCm, 0.0, Case.TargetFeetCm), 0);
        SelectPerson(Target);
        Walker->bPaceMoves = Case.bPaceMoves;
        Walker->bPaceTouches = Case.bPaceTouches;
        Walker->PaceResult = Case.PaceResult;
        Trace.Clear();
        EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), Case.Expected) << Case.Name;
        std::vector<std::string> Expected;
        Expected.push_back(Line("GOTO   '" + Target->GetName() + "' " + Case.Lines[0]));
        for (std::size_t Index = 1; Index < Case.Lines.size(); ++Index)
        {
            Expected.push_back(Line(Case.Lines[Index]));
        }
        EXPECT_EQ(Trace.GetPeopleLines(), Expected) << Case.Name;
        // The goto mark must not outlive the call, whichever way the walk ended.
        EXPECT_EQ(Walker->PaceGotoStep, 0) << Case.Name;
        // Removes the target before the next one is placed, since the walker itself never moves
        // between cases.
        Target->Destroy();
    }
    // Checked after the loop because the last case does take a step; the mark was up while that
    // step ran.
    EXPECT_TRUE(Walker->bGotoStepDuringPace);
}

TEST_F(VertigyroGroundAgentHostTest, GotoBlockedNamesEachReason)
{
    // Codes 4 and 0 have no reason of their own and share the word "unknown".
    const struct
    {
        int32 Result;
        const char* Reason;
    } Cases[] = {{1, "something solid ahead"}, {2, "a drop"},  {3, "a cell it may not enter"},
                 {5, "another person"},        {4, "unknown"}, {0, "unknown"}};
    // At 300 cm the target is out of reach and bPaceMoves stays false, so each call is blocked and
    // the result code alone changes the text. The first of the two lines is the gap report.
    AScriptedPaceAgent* const Target = SpawnPerson(Walker->GetActorLocation() + FVector(300.0, 0.0, 0.0), 0);
    for (const auto& Case : Cases)
    {
        SelectPerson(Target);
        Walker->PaceResult = Case.Result;
        Trace.Clear();
        EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Blocked);
        const std::vector<std::string> Lines = Trace.GetPeopleLines();
        ASSERT_EQ(Lines.size(), 2u);
        EXPECT_EQ(Lines[1], Line("GOTO   BLOCKED, move result " + std::to_string(Case.Result) + " (" + Case.Reason +
                                 ") - the walk ends here and the program takes its false edge"));
    }
}

TEST_F(VertigyroGroundAgentHostTest, ALocationSelectionFollowsTheSpotlightAndEndsWhenItLeavesTheGround)
{
    AScriptedMissions* const Missions = SpawnMissions();
    Missions->TargetX = 34;
    Missions->TargetY = 30;
    Walker->MissionEventId = 7;
    int32 Distance = -1;
    // Class 0 yields a selection without an actor, the kind that the spotlight can move.
    ASSERT_TRUE(Walker->SelectNearestObject(Walker->Person, 0, Distance));
    Walker->bPaceMoves = true;

    // The walk does not keep to the mission tile: the selected location is replaced by the spot's
    // position on each call. Tile (31, 31) lies at +X and -Y from the walker, which is facing 7.
    Traffic->SetSpotlightState(TileCentre(31, 31, 5.0), 0, true);
    EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Walking);
    EXPECT_EQ(Walker->Person.SelectedLocation, TileCentre(31, 31, 5.0));
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Facing], 7) << "faced +x -y in the city";

    Traffic->SetSpotlightState(TileCentre(30, 30, 3.0), 0, true);
    EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Arrived)
        << "a bare location is reached on its tile";

    // With the spot off the ground the first call fails and drops the selection, and the second
    // finds nothing selected. The two calls together leave a single line.
    Traffic->SetSpotlightState(TileCentre(31, 31), 0, false);
    Trace.Clear();
    EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Failed);
    EXPECT_FALSE(Walker->Person.bHasSelection);
    EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Failed);
    EXPECT_EQ(Trace.GetPeopleLines(), std::vector<std::string>{Line("GOTO   no target (nothing selected)")});

    // Any actor will do as a selection here, because the missing owner is what ends the walk.
    SelectPerson(Missions);
    Walker->SetOwner(nullptr);
    Trace.Clear();
    EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Failed);
    EXPECT_EQ(Trace.GetPeopleLines(), std::vector<std::string>{Line("GOTO   no target (no traffic system)")});
}

TEST_F(VertigyroGroundAgentHostTest, RopeEndCountsAsReachedOnItsTileWhateverTheGap)
{
    AVertigyroHelicopterPawn* const Helicopter =
        SpawnPlayerHelicopter(Walker->GetActorLocation() + FVector(150.0, 0.0, 1500.0));
    Helicopter->bRopeDeployed = true;
    // The end hangs 150 cm to the side, well beyond touching distance, but at column 30.875 it is
    // still on the walker's tile. That is enough for a rope end, and no step is taken.
    Helicopter->RopePoints = {Helicopter->GetActorLocation(), Walker->GetActorLocation() + FVector(150.0, 0.0, -12.0)};
    int32 Distance = -1;
    ASSERT_TRUE(Select(3, Distance));
    EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Arrived);
    EXPECT_EQ(Walker->Paces, 0);

    // The rope is still marked as deployed; losing its points is enough to fail the walk and clear
    // the selection.
    Helicopter->RopePoints.clear();
    EXPECT_EQ(Walker->GotoSelectedObject(Walker->Person), EVertigyroGotoResult::Failed);
    EXPECT_FALSE(Walker->Person.bHasSelection) << "the rope end is gone";
}

TEST_F(VertigyroGroundAgentHostTest, PlayerSpeedLevelsRoundHalvesUp)
{
    AVertigyroHelicopterPawn* const Helicopter = SpawnPlayerHelicopter(TileCentre(30, 26));
    Helicopter->MaxForwardSpeedCmPerSec = 2000.0f;
    const struct
    {
        FVector Velocity;
        float TopSpeed;
        int32 Level;
    } Cases[] = {
        {{100.0, 0.0, 0.0}, 2000.0f, 1},    {{99.9, 0.0, 0.0}, 2000.0f, 0},    {{300.0, 0.0, 0.0}, 2000.0f, 2},
        {{0.0, 300.0, 5000.0}, 2000.0f, 2}, {{2100.0, 0.0, 0.0}, 2000.0f, 10}, {{0.06, 0.0, 0.0}, 0.0f, 1},
        {{0.04, 0.0, 0.0}, 0.5f, 0},
    };
    for (const auto& Case : Cases)
    {
        Helicopter->FlightVelocityCmPerSec = Case.Velocity;
        Helicopter->MaxForwardSpeedCmPerSec = Case.TopSpeed;
        FVertigyroPlayerTileMotion Motion;
        ASSERT_TRUE(Walker->GetPlayerTileSpeedAndDirection(Walker->Person, Motion));
        EXPECT_EQ(Motion.SpeedLevel, Case.Level)
            << Case.Velocity.X << "," << Case.Velocity.Y << " of " << Case.TopSpeed;
        EXPECT_EQ(Motion.TileX, 30);
        EXPECT_EQ(Motion.TileY, 26);
        // The direction is the bearing from the walker to the helicopter, four rows up at +Y, and
        // does not turn with the velocity, which mostly points along +X.
        EXPECT_EQ(Motion.Direction, 2);
    }
    // Off the map there is no tile to report, so the call fails with column -1 and level 0 even
    // though the helicopter still has a velocity.
    Helicopter->SetActorLocation(TileCentre(-3, 26));
    FVertigyroPlayerTileMotion Motion;
    EXPECT_FALSE(Walker->GetPlayerTileSpeedAndDirection(Walker->Person, Motion));
    EXPECT_EQ(Motion.TileX, -1);
    EXPECT_EQ(Motion.SpeedLevel, 0);
}

TEST_F(VertigyroGroundAgentHostTest, ProbeAtAgitationZeroCountsTheCrowdAndFacesNowhere)
{
    AScriptedMissions* const Missions = SpawnMissions();
    Walker->MissionEventId = 4;
    ResetPersonForState(Walker->Person, EVertigyroPersonState::Rioter);
    Walker->Person.Attributes[Attribute::Agitation] = 2;
    SpawnPerson(TileCentre(32, 30), EVertigyroPersonState::Rioter);
    SpawnPerson(TileCentre(32, 31), EVertigyroPersonState::Rioter);
    int32 Direction = -1;
    int32 Mean = -1;
    int32 Count = -1;
    // The walker has an event, but the missions name no riot, so the probe fails and reports a
    // count of 0 despite the two rioters nearby.
    EXPECT_FALSE(Walker->ProbeRiotCensus(Walker->Person, 3, Direction, Mean, Count)) << "no riot";
    EXPECT_EQ(Count, 0);

    // The riot now has the walker's own event number, which lets the probe answer.
    Missions->RiotEventId = 4;
    Trace.SetTrace(false);
    EXPECT_TRUE(Walker->ProbeRiotCensus(Walker->Person, 3, Direction, Mean, Count));
    EXPECT_EQ(Direction, 0);
    EXPECT_EQ(Mean, 0);
    // The two others are counted and the prober, a rioter too, is not.
    EXPECT_EQ(Count, 2);
    // The line has its own layout without the padded name, so Line is not used. The riot value of
    // 0 is below the walker's agitation of 2, which is why it announces a decrement.
    EXPECT_EQ(Trace.GetPeopleLines(),
              std::vector<std::string>{"PROBE  event 4 rioter '" + Walker->GetName() +
                                       "' radius 3: count 2, mean 0 -> riotValue 0 (agitation 2, so BHAV 852 will "
                                       "DECREMENT)"})
        << "logged under the riot switches alone";
    EXPECT_TRUE(Trace.GetEvents().empty());

    // Only the logging stops; the probe still succeeds.
    Missions->bRiotLogs = false;
    Trace.Clear();
    EXPECT_TRUE(Walker->ProbeRiotCensus(Walker->Person, 3, Direction, Mean, Count));
    EXPECT_TRUE(Trace.GetPeopleLines().empty());
}

TEST_F(VertigyroGroundAgentHostTest, SmallSlotsAnswerAsTheWorldStands)
{
    EXPECT_EQ(Walker->GetPeopleTileClassHere(), Traffic->GetPeopleTileClassAt(Walker->GetActorLocation()));
    Walker->SetOwner(nullptr);
    // Without a traffic system the tile class falls back to 10, and a route target node turns the
    // answer into 7 with no traffic system needed.
    EXPECT_EQ(Walker->GetPeopleTileClassHere(), 10);
    Walker->RouteTargetNode = 3;
    EXPECT_EQ(Walker->GetPeopleTileClassHere(), 7);
    int32 X = 0;
    int32 Y = 0;
    EXPECT_FALSE(Walker->GetAgentTile(X, Y));
    EXPECT_EQ(X, -1);
    EXPECT_EQ(Y, -1);
    EXPECT_FALSE(Walker->FaceSelection(Walker->Person));
    Walker->SetOwner(Traffic);

    // Facing the source from on top of it draws the facing and answers false.
    AScriptedPaceAgent* const Source = SpawnPerson(Walker->GetActorLocation() + FVector(0.5, 0.5, 0.0), 0);
    Walker->ReactionSource = Source;
    // Drawing from a copy predicts the facing without disturbing the walker. The equal random
    // states afterwards show that the walker made exactly that one draw.
    FVertigyroPersonBehavior Copy = Walker->Person;
    const int32 Drawn = Copy.RandomBelow(8);
    EXPECT_FALSE(Walker->FaceReactionSource(Walker->Person, true));
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Facing], Drawn);
    EXPECT_EQ(Walker->Person.Random, Copy.Random);
    // The source is at -X and the walker ends up facing 0, which is +X: passing false turns it
    // away from the source.
    Source->SetActorLocation(Walker->GetActorLocation() + FVector(-100.0, 0.0, 0.0));
    EXPECT_TRUE(Walker->FaceReactionSource(Walker->Person, false));
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Facing], 0);
    // Having no source is not a failure: the call answers true and leaves the facing at 5.
    Walker->ReactionSource = nullptr;
    Walker->Person.Attributes[Attribute::Facing] = 5;
    EXPECT_TRUE(Walker->FaceReactionSource(Walker->Person, true));
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Facing], 5);

    // Facing the selected point itself faces direction 1; facing away from it fails.
    Walker->Person.bHasSelection = true;
    // No direction leads from a point to itself, so turning towards it settles for 1 and turning
    // away is refused.
    Walker->Person.SelectedLocation = Walker->GetActorLocation();
    EXPECT_TRUE(Walker->FaceSelection(Walker->Person));
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Facing], 1);
    EXPECT_FALSE(Walker->FaceAwayFromSelection(Walker->Person));

    AScriptedMissions* const Missions = SpawnMissions();
    int32 FireDistance = -1;
    EXPECT_FALSE(Walker->LocateNearestFire(Walker->Person, 5, FireDistance));
    EXPECT_EQ(FireDistance, 0);
    Missions->Fire.TileX = 33;
    Missions->Fire.TileY = 32;
    Missions->Fire.WorldPoint = TileCentre(33, 32);
    // The scripted missions would still offer the fire, so this refusal is made by the agent
    // itself.
    EXPECT_FALSE(Walker->LocateNearestFire(Walker->Person, 0, FireDistance)) << "a radius of 0 finds nothing";
    ASSERT_TRUE(Walker->LocateNearestFire(Walker->Person, 5, FireDistance));
    // The fire is 3 columns and 2 rows off and the distance is their sum, unlike SELECT, which
    // would give 3.
    EXPECT_EQ(FireDistance, 5);
    // The offset of +1200, -800 cm points about 34 degrees below +X, and the nearest of the eight
    // directions is the diagonal 7.
    EXPECT_EQ(Walker->Person.Attributes[Attribute::Facing], 7);
}
