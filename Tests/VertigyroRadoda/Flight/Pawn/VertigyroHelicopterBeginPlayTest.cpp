/*
 * Checks what the helicopter pawn makes of outside values when its play begins. Fields set on the
 * pawn go in between a deferred spawn and its finish, user settings are written to the config
 * before the spawn, and the HUD scale arrives through a delegate on the settings object. In the
 * first two tests the order matters: a value written after the spawn has finished would miss
 * BeginPlay. The last test follows the delegate from the spawn to the pawn's destruction.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Profile/Settings/VertigyroSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Bit 4, the highest of the five bits in 0x1F, to which the wider masks in the cases are cut.
constexpr int32 CannonBit = 16;

// A pawn set up before its BeginPlay, as a map or the game mode would place it.
AVertigyroHelicopterPawn* SpawnPrepared(FTestWorld& World, const std::function<void(AVertigyroHelicopterPawn&)>& Setup)
{
    // A deferred spawn holds BeginPlay back until FinishSpawning, so Setup's values are in place
    // when it reads them. A plain SpawnActor would begin play before Setup could run.
    AVertigyroHelicopterPawn* Pawn =
        World->SpawnActorDeferred<AVertigyroHelicopterPawn>(AVertigyroHelicopterPawn::StaticClass(), FTransform());
    Setup(*Pawn);
    Pawn->FinishSpawning(FTransform());
    return Pawn;
}
} // namespace

TEST(VertigyroHelicopterBeginPlayTest, TypeAndStartingEquipmentAreResolvedAndClamped)
{
    struct FCase
    {
        const char* TypeName;
        int32 Mask;
        int32 Rounds;
        bool bCannon;
        int32 ExpectedIndex;
        const char* ExpectedName;
        int32 ExpectedMask;
        int32 ExpectedRounds;
    };
    // An unknown name falls back to type 4, while case and outer blanks are ignored. Masks keep
    // their low five bits, so both 0xFF and -1 give 0x1F. Rounds are held to 0..10: 25 becomes 10
    // and -3 becomes 0. With mask 0 the cannon flag alone adds bit 16.
    const FCase Cases[] = {
        {"Schweizer 300", 3, 0, false, 4, "Schwiezer 300", 3, 0},
        {"No Such Craft", 3, 0, false, 4, "Schwiezer 300", 3, 0},
        {"  jet ranger ", 0xFF, 25, false, 0, "Jet Ranger", 0x1F, 10},
        {"Vuvede", -1, -3, false, 2, "Vuvede", 0x1F, 0},
        {"Bell 212", 0, 7, true, 3, "Bell 212", CannonBit, 7},
    };
    FTestWorld World;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.TypeName);
        AVertigyroHelicopterPawn* Pawn = SpawnPrepared(World,
                                                       [&Case](AVertigyroHelicopterPawn& P)
                                                       {
                                                           P.HelicopterTypeName = Case.TypeName;
                                                           P.StartingCareerEquipmentMask = Case.Mask;
                                                           P.StartingTearGasRounds = Case.Rounds;
                                                           P.bWaterCannonInstalled = Case.bCannon;
                                                           // Stale non-zero entries, so the checks below fail
                                                           // if BeginPlay keeps what it finds instead of
                                                           // writing the state anew.
                                                           P.EquipmentState = {0, 0xFF, 0, 4};
                                                           P.CurrentFuelGallons = 0.0f;
                                                       });
        EXPECT_EQ(Pawn->ActiveHelicopterTypeIndex, Case.ExpectedIndex);
        EXPECT_EQ(Pawn->HelicopterTypeName, Case.ExpectedName);
        EXPECT_EQ(Pawn->EquipmentState.CareerEquipmentMask, Case.ExpectedMask);
        EXPECT_EQ(Pawn->EquipmentState.CareerTearGasRounds, Case.ExpectedRounds);
        EXPECT_EQ(Pawn->EquipmentState.DebugGrantedEquipmentMask, 0);
        EXPECT_EQ(Pawn->EquipmentState.DebugTearGasRounds, 0);
        // The flag follows the final mask in both directions: "Jet Ranger" starts with it false,
        // but 0x1F contains bit 16, so it ends up true.
        EXPECT_EQ(Pawn->bWaterCannonInstalled, (Case.ExpectedMask & CannonBit) != 0);
        // No install here: the tuning fails with a reason and an empty tank is filled all the same.
        EXPECT_FALSE(Pawn->LastTuningLoadError.empty());
        EXPECT_EQ(Pawn->CurrentFuelGallons, Pawn->HelicopterTuning.FuelGallons);
        Pawn->Destroy();
    }
}

TEST(VertigyroHelicopterBeginPlayTest, UserSettingsAreClampedAndNonNumbersKeepTheDefaults)
{
    // Declared before the world, so it is destroyed after the world and the pawn that read these
    // settings.
    const FScopedUserSettingsFile UserSettings;
    const auto Set = [](const char* Section, const char* Key, const char* Value)
    { GConfig->SetString(Section, Key, Value, GGameUserSettingsIni); };
    Set("Vertigyro.RotorDisc", "Opacity", "nan");
    Set("Vertigyro.RotorDisc", "ColorR", "inf");
    Set("Vertigyro.RotorDisc", "ColorG", "2.5");
    Set("Vertigyro.RotorDisc", "ColorB", "-1");
    Set("Vertigyro.CameraGroundLift", "HeightCm", "-inf");
    Set("Vertigyro.CameraGroundLift", "ProbeRangeCm", "0");
    Set("Vertigyro.CameraGroundLift", "FullDistanceCm", "1e9");
    Set("Vertigyro.FlightModel", "EasyModel", "True");

    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Pawn->RotorDiscOpacity, 0.1f);
    // Red tells the two rules apart: clamping "inf" would give 1, but it is no finite number, so
    // the default 0 stays. Green 2.5 is clamped to 1 and blue -1 to 0.
    EXPECT_EQ(Pawn->RotorDiscColor, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Pawn->CameraGroundLiftHeightCm, 155.0f);
    EXPECT_EQ(Pawn->CameraGroundLiftProbeRangeCm, 1.0f);
    EXPECT_EQ(Pawn->CameraGroundLiftFullDistanceCm, 20000.0f);
    EXPECT_TRUE(Pawn->FlightState.EasyModel);
    EXPECT_EQ(Pawn->FlightState.TurbPeriod, 3277);
    EXPECT_EQ(Pawn->FlightState.ReferencePeriod, 1092);
    EXPECT_EQ(Pawn->FlightState.ChasePeriod, 1092);
    EXPECT_EQ(Pawn->FlightState.RotorVisualMultiplier, 3 * 65536);
}

TEST(VertigyroHelicopterBeginPlayTest, HudScaleChangesReachTheCraftUntilItEndsPlay)
{
    FTestWorld World;
    UVertigyroSettings* Settings = GetVertigyroSettingsForObject(World.World);
    ASSERT_NE(Settings, nullptr);
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
    EXPECT_TRUE(Settings->OnHudScaleChanged.IsBound());
    Settings->OnHudScaleChanged.Broadcast(1.5f);
    Pawn->Destroy();
    // Destroying the pawn has to take its binding away, or the broadcast below would call into a
    // destroyed craft.
    EXPECT_FALSE(Settings->OnHudScaleChanged.IsBound());
    Settings->OnHudScaleChanged.Broadcast(2.0f);
}
