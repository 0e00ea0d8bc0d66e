/*
 * Tests the helicopter pawn's tool rules and the settings it passes on to other objects. Which
 * tools can be used follows from the type index or type name together with two bit masks, one for
 * career equipment and one for debug grants. Changing ownership or grants edits those masks, and
 * may also change the tear gas rounds and the water cannon flag. The last test follows values from
 * the pawn's setters to the city actor and the saved user settings. The tests write the pawn's
 * public fields directly to set up a state, then call its methods.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using enum EVertigyroHelicopterTool;
using enum EVertigyroToolAvailability;

constexpr int32 VuvedeRow = 2;
// Bit 4 of both equipment masks; tear gas uses 8, which is bit 3.
constexpr int32 CannonBit = 16;

class VertigyroHelicopterPawnTest : public testing::Test
{
protected:
    // Must stay declared before Pawn: members are initialised in declaration order, and Pawn is
    // spawned from this world.
    FTestWorld World;
    AVertigyroHelicopterPawn* Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
};
} // namespace

TEST_F(VertigyroHelicopterPawnTest, AvailabilityOverMasksAndArmedRows)
{
    ASSERT_NE(Pawn, nullptr);
    struct FCase
    {
        int32 TypeIndex;
        const char* TypeName;
        int32 CareerMask;
        int32 DebugMask;
        EVertigyroHelicopterTool Tool;
        EVertigyroToolAvailability Expected;
    };
    // A career bit wins over a debug bit for the same tool, so 16/16 gives Career and 0/16 gives
    // DebugGrant. The mask ~CannonBit sets every bit except the cannon's, which shows that other
    // equipment does not unlock it. The Vuvede weapons ignore the masks: with both at 0 they are
    // Model on the armed row, and with both at -1 they are still Unavailable on row 0. Count and
    // the out-of-range value 200 must yield Unavailable even with all bits set.
    const FCase Cases[] = {
        {0, "", CannonBit, CannonBit, WaterCannon, Career},
        {0, "", 0, CannonBit, WaterCannon, DebugGrant},
        {0, "", ~CannonBit, 0, WaterCannon, Unavailable},
        {0, "", 8, 0, TearGas, Career},
        {VuvedeRow, "", 0, 0, VuvedeMissile, Model},
        {VuvedeRow, "", -1, -1, VuvedeMachineGun, Model},
        {0, "", -1, -1, VuvedeMissile, Unavailable},
        // An index naming no row falls back to the name; neither leaves the craft unarmed.
        {99, " vuvede ", 0, 0, VuvedeMissile, Model},
        {-1, "Nothing", 0, 0, VuvedeMissile, Unavailable},
        {0, "", -1, -1, Count, Unavailable},
        {0, "", -1, -1, static_cast<EVertigyroHelicopterTool>(200), Unavailable},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << Case.TypeIndex << " tool " << static_cast<int>(Case.Tool)
                                        << " masks " << Case.CareerMask << "/" << Case.DebugMask);
        Pawn->ActiveHelicopterTypeIndex = Case.TypeIndex;
        Pawn->HelicopterTypeName = Case.TypeName;
        Pawn->EquipmentState.CareerEquipmentMask = Case.CareerMask;
        Pawn->EquipmentState.DebugGrantedEquipmentMask = Case.DebugMask;
        EXPECT_EQ(Pawn->GetToolAvailability(Case.Tool), Case.Expected);
        EXPECT_EQ(Pawn->IsToolAvailable(Case.Tool), Case.Expected != Unavailable);
    }
}

TEST_F(VertigyroHelicopterPawnTest, WeaponsAreSelectableOnlyOnTheArmedType)
{
    for (const int32 TypeIndex : {0, VuvedeRow})
    {
        Pawn->ActiveHelicopterTypeIndex = TypeIndex;
        EXPECT_EQ(Pawn->IsVuvedeHelicopter(), TypeIndex == VuvedeRow);
        // Runs past the weapons on purpose: 0 to 4 are selectable on both types, 5 and 6 just on
        // the armed row, and 7 to 9 on neither.
        for (uint8 Tool = 0; Tool < 10; ++Tool)
        {
            const bool bExpected = Tool <= 4 || ((Tool == 5 || Tool == 6) && TypeIndex == VuvedeRow);
            EXPECT_EQ(Pawn->IsToolSelectable(static_cast<EVertigyroHelicopterTool>(Tool)), bExpected)
                << "type " << TypeIndex << " tool " << static_cast<int>(Tool);
        }
    }
}

TEST_F(VertigyroHelicopterPawnTest, TearGasRoundsFollowOwnershipAndGrants)
{
    // A reference, so each assignment below resets the pawn's own state. The third value is the
    // career rounds and the fourth the debug rounds.
    FVertigyroEquipmentState& State = Pawn->EquipmentState;

    State = {0, 0, 3, 0};
    Pawn->SetDebugToolGrant(TearGas, true);
    EXPECT_EQ(State.DebugGrantedEquipmentMask, 8);
    EXPECT_EQ(State.DebugTearGasRounds, 0) << "career rounds already loaded";

    // With no career rounds loaded, a new grant brings a full load of 10.
    State = {0, 0, 0, 0};
    Pawn->SetDebugToolGrant(TearGas, true);
    EXPECT_EQ(State.DebugTearGasRounds, 10);
    Pawn->SetDebugToolGrant(TearGas, false);
    EXPECT_EQ(State.DebugGrantedEquipmentMask, 0);
    EXPECT_EQ(State.DebugTearGasRounds, 10) << "a revoke keeps the rounds";

    // Career and debug rounds are counted apart: buying sets the career count to 10 and selling
    // sets it to 0, while the 4 debug rounds stay.
    State = {0, 0, 0, 4};
    Pawn->SetCareerEquipmentOwned(TearGas, true);
    EXPECT_EQ(State.CareerEquipmentMask, 8);
    EXPECT_EQ(State.CareerTearGasRounds, 10);
    Pawn->SetCareerEquipmentOwned(TearGas, false);
    EXPECT_EQ(State.CareerEquipmentMask, 0);
    EXPECT_EQ(State.CareerTearGasRounds, 0);
    EXPECT_EQ(State.DebugTearGasRounds, 4) << "selling keeps granted rounds";

    // The refill tops up the total to 10 and replaces the debug count instead of adding to it: 10
    // - 3 career rounds = 7, whatever the 2 was.
    State = {0, 0, 3, 2};
    Pawn->DebugRefillTearGas();
    EXPECT_EQ(State.DebugTearGasRounds, 7);
    State = {0, 0, 10, 1};
    Pawn->DebugRefillTearGas();
    EXPECT_EQ(State.DebugTearGasRounds, 1) << "a full launcher is left alone";
    // Rounds from a bad save: no wrap-around.
    State = {0, 0, std::numeric_limits<int32>::min(), 0};
    // 10 minus the smallest int32 is 2147483658, which does not fit in an int32, so the result has
    // to stop at 2147483647.
    Pawn->DebugRefillTearGas();
    EXPECT_EQ(State.DebugTearGasRounds, std::numeric_limits<int32>::max());
}

TEST_F(VertigyroHelicopterPawnTest, EquipmentChangesKeepTheCannonFlagAndIgnoreWeapons)
{
    // The flag follows either source: owning the cannon or having it granted sets it, and removing
    // that source clears it.
    Pawn->SetCareerEquipmentOwned(WaterCannon, true);
    EXPECT_TRUE(Pawn->bWaterCannonInstalled);
    Pawn->SetCareerEquipmentOwned(WaterCannon, false);
    EXPECT_FALSE(Pawn->bWaterCannonInstalled);
    Pawn->SetDebugToolGrant(WaterCannon, true);
    EXPECT_TRUE(Pawn->bWaterCannonInstalled);
    Pawn->SetDebugToolGrant(WaterCannon, false);
    EXPECT_FALSE(Pawn->bWaterCannonInstalled);

    // The flag is set while both masks are empty, a mismatch that any recompute would clear. That
    // it survives shows that calls for a weapon or for Count return before touching the state.
    Pawn->EquipmentState = {};
    Pawn->bWaterCannonInstalled = true;
    Pawn->SetCareerEquipmentOwned(VuvedeMissile, true);
    Pawn->SetDebugToolGrant(Count, true);
    EXPECT_EQ(Pawn->EquipmentState.CareerEquipmentMask, 0);
    EXPECT_EQ(Pawn->EquipmentState.DebugGrantedEquipmentMask, 0);
    EXPECT_TRUE(Pawn->bWaterCannonInstalled) << "an ignored call recomputes nothing";
}

TEST_F(VertigyroHelicopterPawnTest, PassThroughsReachTheWorldsServices)
{
    // Declared first so that it is destroyed last, after the scopes below that depend on its path
    // or restore state.
    FTemporaryFolder Folder;
    const FScopedUserSettingsFile UserSettings;
    FScopedEnvironmentVariable ConfigHome("XDG_CONFIG_HOME", Folder.File("Config"));
    // Has to come after XDG_CONFIG_HOME points into the temporary folder, so that the settings go
    // there.
    InitializeConfigFilenames();

    EXPECT_FLOAT_EQ(Pawn->GetVehicleMetallic(), 0.84f);
    // Values outside 0 to 1 are clamped to the nearer end.
    Pawn->SetVehicleMetallic(1.5f);
    EXPECT_FLOAT_EQ(Pawn->GetVehicleMetallic(), 1.0f);
    Pawn->SetVehicleMetallic(-0.5f);
    EXPECT_FLOAT_EQ(Pawn->GetVehicleMetallic(), 0.0f);

    EXPECT_FLOAT_EQ(Pawn->GetWaterTextureFramesPerSecond(), 4.0f) << "no city actor";
    // Without a city there is nothing to receive the rate, and the call must simply be harmless.
    // Once a city exists, 500 is capped at 120.
    Pawn->SetWaterTextureFramesPerSecond(30.0f);
    AUrbanexCityActor* City = World->SpawnActor<AUrbanexCityActor>();
    ASSERT_NE(City, nullptr);
    Pawn->SetWaterTextureFramesPerSecond(500.0f);
    EXPECT_FLOAT_EQ(Pawn->GetWaterTextureFramesPerSecond(), 120.0f);

    struct FCase
    {
        float Scale;
        float Expected;
    };
    // Infinity becomes 0 like NaN and negative values; it is not clamped to some upper limit.
    const FCase Cases[] = {{0.5f, 0.5f},
                           {-1.0f, 0.0f},
                           {std::numeric_limits<float>::infinity(), 0.0f},
                           {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Scale);
        Pawn->SetFlashingLightIntensityScale(Case.Scale);
        EXPECT_EQ(Pawn->GetFlashingLightIntensityScale(), Case.Expected);
        EXPECT_EQ(City->FlashingLightsComponent->PointLightIntensityScale, Case.Expected);
        // A new cache has no values in memory, so it must read the scale from the settings file.
        FConfigCacheIni Reread;
        // Matches none of the expected values, so a read that leaves it untouched cannot pass for
        // a saved 0.
        float Saved = -2.0f;
        EXPECT_TRUE(Reread.GetFloat("Vertigyro.FlashingLights", "IntensityScale", Saved, GGameUserSettingsIni));
        EXPECT_EQ(Saved, Case.Expected);
    }
}
