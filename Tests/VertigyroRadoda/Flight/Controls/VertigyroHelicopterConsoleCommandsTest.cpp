/*
 * Runs the pawn's console commands through the registry and checks what they leave on the pawn,
 * the radio, the traffic and the mission system. A test first writes whatever files it needs, then
 * calls StartWorld to spawn and possess the craft, and then sends token lists through Run, where
 * the first token is the command and the rest are its arguments. Effects are read from the pawn's
 * fields, from the call lists of the scripted traffic and the watched mission system, or from the
 * captured log.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/OutputDevice.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/ScriptedServiceTraffic.h"
#include "Fixtures/Traffic/TrafficCityWorld.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "VertigyroRadoda/Audio/Radio/RadioTestInstall.h"
#include "World/Components/ShapeComponent.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Type numbers as written to the install. The gap at 1 is deliberate, because the cycling test
// needs a type without tuning between two usable ones.
constexpr int32 JetRanger = 0;
constexpr int32 Vuvede = 2;

// A mission system that notes the console's starts instead of making events.
class ACommandWatchedMissions : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(ACommandWatchedMissions, AVertigyroMissionSystemActor)

public:
    // The overrides return different numbers, but the tests compare the order and text of Calls
    // and do not look at the results.
    int32 ForceBuildingFire() override
    {
        Calls.push_back("building fire");
        return 1;
    }
    int32 ForceCarFire() override
    {
        Calls.push_back("car fire");
        return 2;
    }
    // The flags are logged in decimal, so a typed 4096 comes back as "mission 4096" and shows that
    // the argument arrived unchanged.
    int32 StartMissionOfType(int32 MissionTypeFlags) override
    {
        Calls.push_back("mission " + std::to_string(MissionTypeFlags));
        return 3;
    }
    // In order of arrival. The actor owns this list, so it has to be read before the actor is
    // destroyed.
    std::vector<std::string> Calls;
};
IMPLEMENT_CLASS(ACommandWatchedMissions);

// A roof the trace of a building visit can land on.
class ACommandTestRoof : public AActor
{
    DECLARE_CLASS(ACommandTestRoof, AActor)

public:
    // The box is the root component, so moving the actor moves the box, and its blocking profile
    // is what lets a trace hit it.
    ACommandTestRoof()
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Box");
        Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        RootComponent = Box;
    }
    UBoxComponent* Box = nullptr;
};
IMPLEMENT_CLASS(ACommandTestRoof);

// A possessed craft in a world started after the test wrote its radio stations, its commands
// typed through the console's registry.
class VertigyroHelicopterConsoleCommandsTest : public testing::Test
{
protected:
    // Called by each test rather than from SetUp, so that files can be written first. World and
    // Pawn are null until it has run, and Run needs both.
    void StartWorld()
    {
        World = std::make_unique<FTestWorld>();
        Pawn = HelicopterFlightWorld::SpawnFlightPawn(*World, FVector::ZeroVector);
        (*World)->SpawnActor<APlayerController>()->Possess(Pawn);
    }
    // What the console printed; every line here names a command of the pawn.
    std::string Run(const std::vector<std::string>& Tokens)
    {
        // Dispatch returns true when the command was found, even if an argument could not be
        // parsed. The "x" case below relies on this: it passes the check here and returns the
        // usage text.
        FStringOutputDevice Output;
        EXPECT_TRUE(FExecFunctionRegistry::Dispatch(World->World, Tokens, Output)) << Tokens[0];
        return Output.GetText();
    }

    // Declared ahead of World so that it is destroyed after it. The world is torn down while the
    // radio install still exists.
    FRadioTestInstall Radio;
    std::unique_ptr<FTestWorld> World;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(VertigyroHelicopterConsoleCommandsTest, EighteenCommandsReachThePossessedPawnAndAWrongTypePrintsTheUsage)
{
    StartWorld();
    for (const char* Name : {"VyrCheckup", "VyrCycleHeli", "VyrDispatch", "VyrDispatchChase", "VyrDispatchClear",
                             "VyrDispatchTile", "VyrDumpAmbientVehicles", "VyrDumpDispatchState", "VyrDumpHeliState",
                             "VyrForceCarFire", "VyrForceFire", "VyrGotoBuilding", "VyrGrantTool", "VyrRadio",
                             "VyrSelectTool", "VyrStartMission", "VyrSwitchHeli", "VyrToggleFlapCalibration"})
    {
        EXPECT_TRUE(FExecFunctionRegistry::IsRegistered(AVertigyroHelicopterPawn::StaticClass(), Name)) << Name;
    }
    // "x" is refused while the arguments are parsed, so the command body does not run and the
    // grant mask stays 0.
    EXPECT_EQ(Run({"VyrGrantTool", "x", "1"}),
              "VyrGrantTool: argument 1 (\"x\") is not a valid int32. Usage: VyrGrantTool <int32> <int32>");
    EXPECT_EQ(Pawn->EquipmentState.DebugGrantedEquipmentMask, 0);
}

TEST_F(VertigyroHelicopterConsoleCommandsTest, TypesAndToolsFollowTheirOperations)
{
    FTemporaryFolder Install;
    FHelicopterInstallWriter Writer;
    // Only types 0 and 2 get tuning, which leaves type 1 as a hole the cycling has to step over.
    Writer.AddType({.TypeIndex = JetRanger}).AddType({.TypeIndex = Vuvede});
    Writer.Write(Install);
    StartWorld();
    Pawn->OriginalGameRoot = Install.Path();
    ASSERT_TRUE(Pawn->SwitchHelicopterModel(JetRanger)) << Pawn->LastModelSwitchStatus;

    // Type 1 has no tuning, so a step of 0 (as 1) and of 1 both land on the armed type.
    for (const char* Step : {"0", "1"})
    {
        // Going back to type 0 gives both steps the same starting point. A step of 1 reaches type
        // 1, finds no tuning there and moves on to 2; a step of 0 is treated as 1 and ends at 2 as
        // well.
        Run({"VyrSwitchHeli", "0"});
        EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, JetRanger);
        Run({"VyrCycleHeli", Step});
        EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, Vuvede) << Step;
    }

    struct FSelectCase
    {
        const char* Tool;
        EVertigyroHelicopterTool Selected;
    };
    using enum EVertigyroHelicopterTool;
    // The rows run in order and build on each other. 7 and -1 are out of range and keep the
    // harness chosen by the row before; clamping them would select tool 6 or tool 0 instead. Tool
    // 6 can be chosen because the loop above left type 2 active.
    const FSelectCase Selections[] = {
        {"3", RescueHarness}, {"7", RescueHarness}, {"-1", RescueHarness}, {"6", VuvedeMachineGun}, {"0", WaterBucket}};
    for (const FSelectCase& Case : Selections)
    {
        Run({"VyrSelectTool", Case.Tool});
        EXPECT_EQ(Pawn->GetSelectedTool(), Case.Selected) << Case.Tool;
    }

    // A tear-gas grant loads an empty launcher only; a revoke keeps the rounds.
    struct FGrantCase
    {
        int32 CareerRounds;
        std::vector<std::string> Tokens;
        int32 Granted;
        int32 DebugRounds;
    };
    // Tool 4 sets bit 0x8 and adds 10 debug rounds when there are 0 career rounds, but none when
    // there are 3. Tool 1 sets bit 0x10 and also installs the water cannon. Tools 5 and 7 grant
    // nothing, so their mask stays 0.
    const FGrantCase Grants[] = {
        {0, {"VyrGrantTool", "4", "1"}, 0x8, 10}, {3, {"VyrGrantTool", "4", "1"}, 0x8, 0},
        {0, {"VyrGrantTool", "1", "1"}, 0x10, 0}, {0, {"VyrGrantTool", "7", "1"}, 0, 0},
        {0, {"VyrGrantTool", "5", "1"}, 0, 0},
    };
    for (const FGrantCase& Case : Grants)
    {
        SCOPED_TRACE(Case.Tokens[1] + " with " + std::to_string(Case.CareerRounds) + " career rounds");
        // Both lines reset what an earlier case may have granted; without them a mask or an
        // installed cannon would carry over into the next row.
        Pawn->EquipmentState = {0, 0, Case.CareerRounds, 0};
        Pawn->bWaterCannonInstalled = false;
        Run(Case.Tokens);
        EXPECT_EQ(Pawn->EquipmentState.DebugGrantedEquipmentMask, Case.Granted);
        EXPECT_EQ(Pawn->EquipmentState.DebugTearGasRounds, Case.DebugRounds);
        EXPECT_EQ(Pawn->bWaterCannonInstalled, Case.Granted == 0x10);
    }
    Pawn->EquipmentState = {0, 0, 0, 0};
    Run({"VyrGrantTool", "4", "1"});
    Run({"VyrGrantTool", "4", "0"});
    EXPECT_EQ(Pawn->EquipmentState.DebugGrantedEquipmentMask, 0);
    EXPECT_EQ(Pawn->EquipmentState.DebugTearGasRounds, 10);

    // Capturing starts just before the dump, so the count covers this one command. The type is 2
    // because the cycling loop ended there.
    FLogCapture Log(true);
    Run({"VyrDumpHeliState"});
    EXPECT_EQ(Log.CountContaining("Helicopter type 2 '"), 1);
}

TEST_F(VertigyroHelicopterConsoleCommandsTest, TheRadioStepsTunesAndNamesItsStations)
{
    // The mixed case matters for the station numbers below: a plain byte sort would put Bravo,
    // Charlie and Echo ahead of alpha. The stations must be on disk before StartWorld.
    for (const char* CallSign : {"alpha", "Bravo", "Charlie", "delta", "Echo"})
    {
        Radio.WriteMusicStation(CallSign, CallSign);
    }
    StartWorld();
    UVertigyroRadioSubsystem* const Subsystem = UVertigyroRadioSubsystem::Get(World->World);
    ASSERT_NE(Subsystem, nullptr);
    ASSERT_EQ(Subsystem->GetNumStations(), 5);
    Subsystem->SetEnabled(true);
    struct FRadioCase
    {
        std::vector<std::string> Arguments;
        const char* Notice;
    };
    // A chain, where each row starts at the station the previous one left. Typed numbers count
    // from 0 and notices from 1, so "3" reads 4/5. Fractions are cut (2.7 gives index 2), numbers
    // out of range stop at the ends (-4 gives the first, 99999999999 the last), while prev from
    // the first wraps to the fifth. Words ignore case and surrounding spaces, no argument means
    // next, and "%s%d" must come back literally.
    const FRadioCase Cases[] = {
        {{"0"}, "Radio on, station 1/5 (alpha)."},         {{"NEXT"}, "Radio on, station 2/5 (Bravo)."},
        {{}, "Radio on, station 3/5 (Charlie)."},          {{"  prev "}, "Radio on, station 2/5 (Bravo)."},
        {{"off"}, "Radio off, station 2/5 (Bravo)."},      {{"On"}, "Radio on, station 2/5 (Bravo)."},
        {{"3"}, "Radio on, station 4/5 (delta)."},         {{"2.7"}, "Radio on, station 3/5 (Charlie)."},
        {{"-4"}, "Radio on, station 1/5 (alpha)."},        {{"prev"}, "Radio on, station 5/5 (Echo)."},
        {{"+1."}, "Radio on, station 2/5 (Bravo)."},       {{"99999999999"}, "Radio on, station 5/5 (Echo)."},
        {{"CHARLIE"}, "Radio on, station 3/5 (Charlie)."}, {{"Zulu"}, "Unknown station 'Zulu'."},
        {{"1.2.3"}, "Unknown station '1.2.3'."},           {{"%s%d"}, "Unknown station '%s%d'."},
    };
    for (const FRadioCase& Case : Cases)
    {
        std::vector<std::string> Tokens = {"VyrRadio"};
        Tokens.insert(Tokens.end(), Case.Arguments.begin(), Case.Arguments.end());
        SCOPED_TRACE(Case.Arguments.empty() ? "(none)" : Case.Arguments[0]);
        Run(Tokens);
        EXPECT_EQ(Pawn->ToolNotice, Case.Notice);
    }
    EXPECT_EQ(Subsystem->GetStationIndex(), 2) << "an unknown name changes nothing";
}

TEST_F(VertigyroHelicopterConsoleCommandsTest, WithoutStationsTheRadioSaysWhereItLooked)
{
    StartWorld();
    Run({"VyrRadio", "next"});
    EXPECT_EQ(Pawn->ToolNotice, "No radio stations found under sound/radio.");
}

TEST_F(VertigyroHelicopterConsoleCommandsTest, DispatchesGoThroughTheRequestsAndTheTileCommandStraightToTheStations)
{
    StartWorld();
    AScriptedServiceTraffic* const Traffic = SpawnScriptedServiceTraffic(World->World);
    // VyrDispatch, VyrDispatchChase and VyrDispatchClear take just a unit, and their tile comes
    // from the spotlight target. That is why 17,42 appears in all three recorded calls.
    Pawn->SpotlightTarget.TileX = 17;
    Pawn->SpotlightTarget.TileY = 42;
    Run({"VyrDispatch", "2"});
    EXPECT_EQ(Pawn->ToolNotice, "Ambulance dispatched to (17,42).");
    Run({"VyrDispatchChase", "1"});
    Run({"VyrDispatchClear", "0"});
    // Unit kinds run from 0 to 2, so 3 must leave no entry in the call list.
    Run({"VyrDispatch", "3"});
    EXPECT_EQ(Traffic->Calls,
              (std::vector<std::string>{"dispatch 2 17,42", "dispatch 1 17,42 chase", "release 0 17,42"}));

    Traffic->Calls.clear();
    // A marker text, so that a notice written by the tile command would show up as a change.
    Pawn->ToolNotice = "before";
    // Only the first row is valid. The others each break one limit: unit 3, unit -1, column 128 on
    // a map with columns 0 to 127, and row -1.
    for (const std::vector<std::string>& Tokens : std::vector<std::vector<std::string>>{
             {"VyrDispatchTile", "1", "10", "12"},
             {"VyrDispatchTile", "3", "10", "10"},
             {"VyrDispatchTile", "-1", "10", "10"},
             {"VyrDispatchTile", "0", "128", "5"},
             {"VyrDispatchTile", "2", "5", "-1"},
         })
    {
        Run(Tokens);
    }
    EXPECT_EQ(Traffic->Calls, std::vector<std::string>{"dispatch 1 10,12"});
    EXPECT_EQ(Pawn->ToolNotice, "before") << "the tile command reports nothing";
}

TEST_F(VertigyroHelicopterConsoleCommandsTest, FiresAndMissionsAskTheMissionSystemWhileItLives)
{
    StartWorld();
    // No mission system exists yet, so this has nothing to call. The watcher spawned next must not
    // see it, and its list starts with the second fire.
    Run({"VyrForceFire"});
    ACommandWatchedMissions* const Missions = (*World)->SpawnActor<ACommandWatchedMissions>();
    Run({"VyrForceFire"});
    Run({"VyrForceCarFire"});
    Run({"VyrStartMission", "4096"});
    EXPECT_EQ(Missions->Calls, (std::vector<std::string>{"building fire", "car fire", "mission 4096"}));

    // This world has no traffic actor, and both dumps must still write their line.
    FLogCapture Log(true);
    Run({"VyrDumpDispatchState"});
    Run({"VyrDumpAmbientVehicles"});
    EXPECT_EQ(Log.CountContaining("Dispatch state: traffic none"), 1);
    EXPECT_EQ(Log.CountContaining("Ambient vehicles: "), 1);

    // Held weakly: once it is gone the commands find nothing and do nothing.
    Missions->Destroy();
    // Missions must not be read from here on. The last two runs therefore check just that the
    // commands are still found and return.
    World->Tick(1, 0.0f);
    Run({"VyrForceFire"});
    Run({"VyrStartMission", "1"});
}

TEST_F(VertigyroHelicopterConsoleCommandsTest, GotoBuildingLandsOnTheRoofOfTheNearestBuildingOfThatCode)
{
    constexpr uint8 Code = 150;
    FCityFileWriter City;
    // A 2 x 3 building near the craft and a single tile of the same code far away.
    for (int32 X = 10; X <= 11; ++X)
    {
        for (int32 Y = 20; Y <= 22; ++Y)
        {
            City.SetBuilding(X, Y, Code);
        }
    }
    City.SetBuilding(100, 100, Code);
    FTemporaryFolder Folder;
    StartWorld();
    AVertigyroTrafficSystemActor* const Traffic =
        SpawnTrafficFromCity(*World->World, City, Folder.File("cities/goto.ux2"));
    ASSERT_NE(Traffic, nullptr);
    // Tile codes are stored row by row, 128 to a row, so tile (10,20) is at index 10 + 20 * 128 =
    // 2570.
    ASSERT_EQ(Traffic->TileBuildingCodes[10 + 20 * 128], Code);
    FVector Near;
    FVector TopLeft;
    FVector BottomRight;
    ASSERT_TRUE(Traffic->TileToWorld(11, 21, Near));
    ASSERT_TRUE(Traffic->TileToWorld(10, 20, TopLeft));
    ASSERT_TRUE(Traffic->TileToWorld(11, 22, BottomRight));
    // Between the centres of tiles (10,20) and (11,22), which is 10.5 and 21 in tile coordinates.
    // It lies on the edge between two columns, so it differs from every tile centre.
    const FVector Midpoint = (TopLeft + BottomRight) * 0.5;
    // The start lies beside the building and far from the other one at (100,100). The yaw of 30 is
    // there to be recognised in the last check.
    Pawn->TeleportTo(Near + FVector(300.0, 0.0, 0.0), 30.0f);
    // Read back from the actor rather than computed, so the exact comparison below holds whatever
    // the teleport does to the position.
    const FVector Start = Pawn->GetActorLocation();

    // 151 is a code that no tile was given, and 300 is more than a uint8 tile code can hold.
    Run({"VyrGotoBuilding", "151"});
    Run({"VyrGotoBuilding", "300"});
    EXPECT_EQ(Pawn->GetActorLocation(), Start) << "no tile carries those codes";

    // Without a roof the craft stands on the midpoint of the corner tiles' centres.
    Run({"VyrGotoBuilding", "150"});
    EXPECT_DOUBLE_EQ(Pawn->GetActorLocation().X, Midpoint.X);
    EXPECT_DOUBLE_EQ(Pawn->GetActorLocation().Y, Midpoint.Y);
    // The height reached without a roof is the reference for the roof visit. Comparing the two
    // cancels out how high the craft stands above whatever it lands on.
    const double GroundZ = Pawn->GetActorLocation().Z;

    // A roof over it is what the trace meets; the yaw stays.
    ACommandTestRoof* const Roof = (*World)->SpawnActor<ACommandTestRoof>();
    // Extents are half sizes. A box 500 up and down from a centre 500 above the midpoint reaches
    // from 0 to 1000 above it, which gives the 1000 expected below.
    Roof->Box->SetBoxExtent(FVector(400.0, 600.0, 500.0));
    Roof->SetActorLocation(Midpoint + FVector(0.0, 0.0, 500.0));
    // Back to the first start, so the second visit has to move the craft again and begins with a
    // yaw of 30.
    Pawn->TeleportTo(Near + FVector(300.0, 0.0, 0.0), 30.0f);
    Run({"VyrGotoBuilding", "150"});
    EXPECT_DOUBLE_EQ(Pawn->GetActorLocation().X, Midpoint.X);
    EXPECT_DOUBLE_EQ(Pawn->GetActorLocation().Y, Midpoint.Y);
    EXPECT_NEAR(Pawn->GetActorLocation().Z - GroundZ, 1000.0, 1e-3);
    EXPECT_NEAR(Pawn->GetActorRotation().Yaw, 30.0, 1e-4);
}
