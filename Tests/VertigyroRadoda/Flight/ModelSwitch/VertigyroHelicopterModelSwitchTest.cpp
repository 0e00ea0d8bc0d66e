/*
 * Switches a helicopter pawn between types of a generated install and checks what is carried over,
 * refused or reset. The fixture writes five types with different limits, spawns the pawn and
 * switches it to the Jet Ranger, so its tests start from loaded meshes and tuning. They then set
 * pawn fields directly, call a switch, cycle, career loadout or tuning load, and read the outcome
 * from the pawn, its FlightState and the status text. FlightState mirrors several pawn values in
 * its own units, so both sides are checked. The last test does without the fixture and covers a
 * pawn that finds no install.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/Components/ShapeComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace
{
// Runtime type numbers as the registry and the status texts use them. Valid ones run from 0 to 8;
// the refusal test tries 9 and -1, just outside.
constexpr int32 JetRanger = 0;
constexpr int32 Vuvede = 2;
constexpr int32 Bell212 = 3;
constexpr int32 Schwiezer = 4;
constexpr int32 Md520 = 8;

// A 4-seat, a 2-seat, a 14-seat, a NOTAR 4-seat and the armed type; the other four types have
// neither tuning nor meshes.
class VertigyroHelicopterModelSwitchTest : public testing::Test
{
protected:
    FTemporaryFolder Folder;
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = nullptr;

    void SetUp() override
    {
        FHelicopterInstallWriter Install;
        // The limits differ from type to type, so a value carried over in proportion comes out
        // different from one that was merely copied.
        Install.AddType({.TypeIndex = JetRanger, .FuelGallons = 100.0, .MaxLoadPounds = 2000.0, .MaxDamage = 600.0})
            .AddType({.TypeIndex = Schwiezer, .FuelGallons = 200.0, .MaxLoadPounds = 1000.0, .MaxDamage = 800.0})
            .AddType({.TypeIndex = Bell212, .FuelGallons = 150.0, .MaxLoadPounds = 3000.0, .MaxDamage = 900.0})
            .AddType({.TypeIndex = Md520, .FuelGallons = 90.0, .MaxLoadPounds = 1200.0, .MaxDamage = 500.0})
            .AddType({.TypeIndex = Vuvede, .FuelGallons = 120.0, .MaxLoadPounds = 500.0, .MaxDamage = 1200.0});
        Install.Write(Folder);
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        ASSERT_NE(Pawn, nullptr);
        Pawn->OriginalGameRoot = Folder.Path();
        // The root has to be set before this call, which reads the install. It is a full build,
        // not the shortcut for a type already flown, as the status checked first in the next test
        // shows.
        ASSERT_TRUE(Pawn->SwitchHelicopterModel(JetRanger)) << Pawn->LastModelSwitchStatus;
    }

    // Sets the slot list and the flight state's count together, replacing earlier passengers;
    // Board(0) empties the craft. A switch can be refused on the count alone, so the two must not
    // drift apart.
    void Board(int32 Passengers)
    {
        Pawn->MissionPassengerSlots.assign(Passengers, FVertigyroMissionPassengerSlot());
        Pawn->FlightState.Passengers = Passengers;
    }
};
} // namespace

TEST_F(VertigyroHelicopterModelSwitchTest, SwitchCarriesFuelDamageHealthAndWaterInProportion)
{
    EXPECT_EQ(Pawn->LastModelSwitchStatus, "Jet Ranger (type 0) JETRANG/JETRROTR  seats 4  max load 2000 lb");
    EXPECT_TRUE(Pawn->IsUsingOriginalMesh());
    // Measured against the Jet Ranger's limits, the tank is half full, the damage is a quarter of
    // 600 and the health is half of 600.
    Pawn->CurrentFuelGallons = 50.0f;
    Pawn->CurrentDamage = 150.0f;
    Pawn->FlightState.Health = 300;
    Pawn->BucketWaterPounds = 1500;
    Pawn->SelectedPassengerIndex = 2;
    Pawn->bPrimaryToolHeld = true;

    ASSERT_TRUE(Pawn->SwitchHelicopterModel(Schwiezer)) << Pawn->LastModelSwitchStatus;
    EXPECT_EQ(Pawn->LastModelSwitchStatus,
              "Schwiezer 300 (type 4) SCWZR300/SCWZROTR  seats 2  max load 1000 lb  (dumped 500 lb over capacity)");
    EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, Schwiezer);
    EXPECT_EQ(Pawn->HelicopterTypeName, "Schwiezer 300");
    // Half of the new 200 gallon tank. In the same way the damage becomes a quarter of 800, which
    // is 200, and the health half of 800, which is 400.
    EXPECT_FLOAT_EQ(Pawn->CurrentFuelGallons, 100.0f);
    // The flight state holds fuel as an integer in units of 1/65536 gallon.
    EXPECT_EQ(Pawn->FlightState.Fuel, 100 * 65536);
    EXPECT_FLOAT_EQ(Pawn->CurrentDamage, 200.0f);
    EXPECT_EQ(Pawn->FlightState.Health, 400);
    // Water is cut to the new limit, not scaled: 1500 lb becomes 1000 and 500 are dumped, where
    // scaling from 2000 to 1000 would have given 750.
    EXPECT_EQ(Pawn->BucketWaterPounds, 1000);
    EXPECT_EQ(Pawn->FlightState.LoadPounds, 1000);
    EXPECT_EQ(Pawn->FlightState.Params.MaxDamage, 800);
    EXPECT_EQ(Pawn->FlightState.Params.Seats, 2);
    EXPECT_FLOAT_EQ(Pawn->MaxForwardSpeedCmPerSec, 20.0f * 6.103515625f * 6.25f);
    // The selection is dropped, since index 2 has no place in a craft with two seats.
    EXPECT_EQ(Pawn->SelectedPassengerIndex, -1);
    EXPECT_FALSE(Pawn->bPrimaryToolHeld);

    // A NOTAR type says so and gets no separate tail rotor.
    ASSERT_TRUE(Pawn->SwitchHelicopterModel(Md520));
    EXPECT_EQ(Pawn->LastModelSwitchStatus, "MD520 (type 8) MD520/MD52ROTR  seats 4  max load 1200 lb  NOTAR");
    EXPECT_FALSE(Pawn->HeliTailRotorMeshComponent->IsVisible());
    // No sections at all, rather than hidden ones, so no tail rotor geometry from an earlier type
    // is left.
    EXPECT_EQ(Pawn->HeliTailRotorMeshComponent->GetNumSections(), 0);
}

TEST_F(VertigyroHelicopterModelSwitchTest, RefusalsLeaveTheCraftAsItWas)
{
    const std::string Root = Folder.Path();
    struct FCase
    {
        int32 Type;
        int32 Passengers;
        bool bHarnessRider;
        std::string Status;
    };
    // The first two cases have too few seats, and the harness rider blocks a switch even with
    // nobody in the cabin. Type 5 is in the registry but not in the install, so the messages for
    // its tuning, body and rotor are joined into one status. The last two have no registry entry.
    const FCase Cases[] = {
        {Schwiezer, 3, false, "Switch refused: Schwiezer 300 has 2 seats but 3 passenger(s) are aboard."},
        {Vuvede, 1, false, "Switch refused: Vuvede has 0 seats but 1 passenger(s) are aboard."},
        {Schwiezer, 0, true, "Switch refused: A Vyr is riding the rescue harness; raise them aboard first."},
        {5, 0, false,
         "Switch refused: Agusta: body mesh unavailable (Could not find helicopter tuning section 'Agusta' in '" +
             Root + "/tweak/heli.twk'.; Could not build body mesh 'AGUSTA' (GEO id 0x141) from '" + Root +
             "'.; Could not build main rotor mesh 'AGUSROTR' (GEO id 0x142).)"},
        {9, 0, false, "Switch refused: No helicopter registry entry for runtime type 9."},
        {-1, 0, false, "Switch refused: No helicopter registry entry for runtime type -1."},
    };
    // All cases run on one pawn. Passengers, rider and fuel are set anew each time, but type and
    // tuning are not, so a refusal that changed them would also show in later cases.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Status);
        Board(Case.Passengers);
        Pawn->bPersonOnHarness = Case.bHarnessRider;
        // A switch that went halfway would show here: 40 of 100 gallons would become 80 in the
        // Schwiezer's tank of 200.
        Pawn->CurrentFuelGallons = 40.0f;
        EXPECT_FALSE(Pawn->SwitchHelicopterModel(Case.Type));
        EXPECT_EQ(Pawn->LastModelSwitchStatus, Case.Status);
        EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, JetRanger);
        EXPECT_EQ(Pawn->HelicopterTuning.MaxLoadPounds, 2000);
        EXPECT_FLOAT_EQ(Pawn->CurrentFuelGallons, 40.0f);
    }
    // The passenger count of the flight state counts even without slots.
    Pawn->MissionPassengerSlots.clear();
    Pawn->bPersonOnHarness = false;
    Pawn->FlightState.Passengers = 3;
    // Three passengers by count against two seats, though the slot list is empty.
    EXPECT_FALSE(Pawn->SwitchHelicopterModel(Schwiezer));
}

TEST_F(VertigyroHelicopterModelSwitchTest, SameTypeNeedsNoBuildAndMissingMeshesRefuse)
{
    // Only the meshes go; the tweak file stays, so the tuning can still be read and the refusal
    // below comes from the missing body.
    std::filesystem::remove_all(Folder.File("GEO"));
    // Succeeds with no mesh files on disk, so it must return before any build starts.
    EXPECT_TRUE(Pawn->SwitchHelicopterModel(JetRanger));
    EXPECT_EQ(Pawn->LastModelSwitchStatus, "Already flying runtime type 0.");

    EXPECT_FALSE(Pawn->SwitchHelicopterModel(Schwiezer));
    // rfind with position 0 looks only at the start of the text, so this is a prefix check; the
    // list of errors after it is not pinned down.
    EXPECT_EQ(Pawn->LastModelSwitchStatus.rfind("Switch refused: Schwiezer 300: body mesh unavailable (", 0), 0u)
        << Pawn->LastModelSwitchStatus;
    EXPECT_NE(Pawn->LastModelSwitchStatus.find(Folder.Path()), std::string::npos);
    EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, JetRanger);
    EXPECT_TRUE(Pawn->IsUsingOriginalMesh());
}

TEST_F(VertigyroHelicopterModelSwitchTest, CycleWalksTheRegistryBothWays)
{
    // A step of zero has no direction to search in, so it fails.
    EXPECT_FALSE(Pawn->CycleHelicopterModel(0));

    // Downwards from 0 the first candidate is 8.
    ASSERT_TRUE(Pawn->CycleHelicopterModel(-1));
    EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, Md520);
    // Upwards from 8 the registry wraps round to 0.
    ASSERT_TRUE(Pawn->CycleHelicopterModel(1));
    EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, JetRanger);

    // Every other type refuses five passengers: the cycle comes back to the current one.
    Board(5);
    // The passengers board while the four-seat Jet Ranger is flown; only the seats of the new type
    // count, and the Bell 212 has 14.
    ASSERT_TRUE(Pawn->SwitchHelicopterModel(Bell212));
    // Going down from 3, types 2, 1, 0, 8, 7, 6, 5 and 4 each refuse, for want of seats or meshes.
    // The search then reaches 3 itself, which counts as success.
    EXPECT_TRUE(Pawn->CycleHelicopterModel(-1));
    EXPECT_EQ(Pawn->LastModelSwitchStatus, "Already flying runtime type 3.");
    EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, Bell212);

    // Console steps of any size.
    Board(0);
    // The smallest int32 cannot be negated, and adding the largest to a positive index overflows,
    // so the cycle must do neither with a raw step.
    for (const int32 Step : {std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max(), 1000000007})
    {
        EXPECT_TRUE(Pawn->CycleHelicopterModel(Step));
        EXPECT_GE(Pawn->ActiveHelicopterTypeIndex, 0);
        EXPECT_LT(Pawn->ActiveHelicopterTypeIndex, 9);
    }
}

TEST_F(VertigyroHelicopterModelSwitchTest, HugeTuningSaturatesTheFlightState)
{
    FHelicopterInstallWriter Install;
    Install.AddType({.TypeIndex = JetRanger})
        .AddType({.TypeIndex = Bell212, .FuelGallons = 1e30, .MaxLoadPounds = -1e30, .MaxDamage = 1e30});
    // Only the tweak file is replaced. The pawn keeps the Jet Ranger tuning it has already loaded,
    // and the switch reads the new figures for the Bell 212.
    Folder.WriteFile("tweak/heli.twk", Install.MakeTweakFile().ToString());
    // A full tank stays full after the switch, so the fuel becomes 1e30 gallons, far beyond int32
    // once multiplied by 65536.
    Pawn->CurrentFuelGallons = Pawn->HelicopterTuning.FuelGallons;
    Pawn->BucketWaterPounds = 400;
    ASSERT_TRUE(Pawn->SwitchHelicopterModel(Bell212)) << Pawn->LastModelSwitchStatus;
    EXPECT_EQ(Pawn->HelicopterTuning.MaxDamage, std::numeric_limits<int32>::max());
    EXPECT_EQ(Pawn->FlightState.Fuel, std::numeric_limits<int32>::max());
    EXPECT_EQ(Pawn->FlightState.Health, std::numeric_limits<int32>::max());
    // A negative load limit holds no water.
    EXPECT_EQ(Pawn->BucketWaterPounds, 0);
    // The status names the 400 lb that were aboard. Subtracting the hugely negative limit from 400
    // instead would not fit in an int32.
    EXPECT_NE(Pawn->LastModelSwitchStatus.find("(dumped 400 lb over capacity)"), std::string::npos);
}

TEST_F(VertigyroHelicopterModelSwitchTest, CareerLoadoutGivesAFreshCraft)
{
    // Carried over in proportion, these would give 450 damage and 1.5 gallons in the Bell 212. The
    // loadout must instead give no damage and a full tank of 150.
    Pawn->CurrentDamage = 300.0f;
    Pawn->CurrentFuelGallons = 1.0f;
    Pawn->EquipmentState.DebugGrantedEquipmentMask = 8;
    Pawn->EquipmentState.DebugTearGasRounds = 4;
    Pawn->ApplyCareerLoadout(Bell212, 0xFF, 25);
    EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, Bell212);
    EXPECT_EQ(Pawn->HelicopterTypeName, "Bell 212");
    // Only the five lowest bits of the mask are kept, and the 25 rounds are capped at 10.
    EXPECT_EQ(Pawn->EquipmentState.CareerEquipmentMask, 0x1F);
    EXPECT_EQ(Pawn->EquipmentState.CareerTearGasRounds, 10);
    EXPECT_EQ(Pawn->EquipmentState.DebugGrantedEquipmentMask, 0);
    EXPECT_EQ(Pawn->EquipmentState.DebugTearGasRounds, 0);
    EXPECT_FLOAT_EQ(Pawn->CurrentDamage, 0.0f);
    EXPECT_FLOAT_EQ(Pawn->CurrentFuelGallons, 150.0f);
    EXPECT_EQ(Pawn->FlightState.Fuel, 150 * 65536);
    EXPECT_EQ(Pawn->FlightState.Health, 900);
    EXPECT_TRUE(Pawn->bWaterCannonInstalled);

    // The type is unchanged this time, yet the equipment must still be applied: -3 rounds become 0
    // and the empty mask takes the water cannon off.
    Pawn->ApplyCareerLoadout(Bell212, 0, -3);
    EXPECT_EQ(Pawn->EquipmentState.CareerTearGasRounds, 0);
    EXPECT_FALSE(Pawn->bWaterCannonInstalled);
}

TEST_F(VertigyroHelicopterModelSwitchTest, TuningLoadKeepsMissingKeysAndFillsTheTank)
{
    // Setting the index directly leaves meshes and tuning alone; the load below picks its section
    // by this type.
    Pawn->ActiveHelicopterTypeIndex = Schwiezer;
    // A marker value: the file written below has no bank key, so 1.0 must survive the load.
    Pawn->HelicopterTuning.MaxBankDeg = 1.0f;
    Pawn->CurrentFuelGallons = 3.0f;
    Folder.WriteFile("tweak/heli.twk", "[Schwiezer 300]\nCtrl0_Label = Fuel (gal)\nCtrl0_Value = 77\n");
    ASSERT_TRUE(Pawn->LoadTuningFromOriginalGameRoot()) << Pawn->LastTuningLoadError;
    EXPECT_FLOAT_EQ(Pawn->HelicopterTuning.FuelGallons, 77.0f);
    // The tank is filled to the new capacity, not scaled from the 3 gallons that were in it.
    EXPECT_FLOAT_EQ(Pawn->CurrentFuelGallons, 77.0f);
    EXPECT_FLOAT_EQ(Pawn->HelicopterTuning.MaxBankDeg, 1.0f);
    EXPECT_EQ(Pawn->FlightState.Params.FuelCapacity, 77 * 65536);

    Folder.WriteFile("tweak/heli.twk", "[Other]\n");
    EXPECT_FALSE(Pawn->LoadTuningFromOriginalGameRoot());
    EXPECT_EQ(Pawn->LastTuningLoadError,
              "Could not find helicopter tuning section 'Schwiezer 300' in '" + Folder.File("tweak/heli.twk") + "'.");
    // The failed load leaves the 77 gallons of the previous good one in place.
    EXPECT_FLOAT_EQ(Pawn->HelicopterTuning.FuelGallons, 77.0f);
}

TEST(VertigyroHelicopterNoInstallTest, MeshLoadFailsToTheFallbackBody)
{
    FTemporaryFolder Empty;
    // Points the variable into the empty folder, so that no game files on the machine running the
    // test are found through it. Declared before World, it is set when the pawn spawns and, as
    // locals are destroyed in reverse order, restored only after World is gone.
    const FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Empty.File("Game")};
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    ASSERT_NE(Pawn, nullptr);
    Pawn->OriginalGameRoot = "";
    EXPECT_FALSE(Pawn->LoadHelicopterMeshFromOriginalGameRoot());
    EXPECT_FALSE(Pawn->IsUsingOriginalMesh());
    EXPECT_NE(Pawn->LastModelLoadError, "");
    EXPECT_TRUE(Pawn->BodyMeshComponent->IsVisible());
    EXPECT_FALSE(Pawn->HeliBodyMeshComponent->IsVisible());
    // The built-in body, 38 cm tall and 62 cm wide, is held to the collider's minima.
    EXPECT_FLOAT_EQ(Pawn->CollisionComponent->GetScaledCapsuleHalfHeight(), 25.0f);
    // Half the width would be 31, but the radius may not exceed the half height of 25.
    EXPECT_FLOAT_EQ(Pawn->CollisionComponent->GetScaledCapsuleRadius(), 25.0f);
    // The pivot sits at -6, so the body's bottom, 19 cm lower, meets the capsule's bottom at -25.
    EXPECT_NEAR(Pawn->ModelPivot->GetRelativeLocation().Z, -25.0 + 19.0, 1e-4);

    EXPECT_FALSE(Pawn->SwitchHelicopterModel(Schwiezer));
    EXPECT_EQ(Pawn->LastModelSwitchStatus.rfind("Switch refused: Schwiezer 300: body mesh unavailable (", 0), 0u);
}
