/*
 * Checks three small services: the settings lookup, the low-power switch and the loading-screen
 * step. The settings and the step are reached from an object through its world to a subsystem of
 * the game instance, while low-power mode is one state for the whole process.
 */
#include "Game/Loading/VertigyroLoadingScreen.h"
#include "Game/Loading/VertigyroLoadingSubsystem.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Profile/Settings/VertigyroSettings.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VertigyroSettings, DefaultsAndLookupThroughTheWorld)
{
    EXPECT_EQ(GetVertigyroSettingsForObject(nullptr), nullptr);
    // An object without an outer belongs to no world, so the lookup gives null and not a set of
    // defaults.
    UObject* Loose = NewObject<UObject>(nullptr, "LooseObject");
    EXPECT_EQ(GetVertigyroSettingsForObject(Loose), nullptr);
    Loose->ConditionalBeginDestroy();

    FTestWorld World;
    AActor* Actor = World->SpawnActor<AActor>();
    UVertigyroSettings* Settings = GetVertigyroSettingsForObject(Actor);
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings, World.GameInstance->GetSubsystem<UVertigyroSettings>());
    EXPECT_EQ(Settings->TimeOfDayMode, EVertigyroTimeOfDayMode::Dynamic);
    EXPECT_EQ(static_cast<int32>(EVertigyroTimeOfDayMode::Static), 1);
    // Exact comparison works here because these small whole numbers have exact float values.
    EXPECT_EQ(Settings->StaticTimeOfDayHours, 12.0f);
    EXPECT_EQ(Settings->DayRealMinutes, 7.0f);
    EXPECT_EQ(Settings->NightRealMinutes, 3.0f);
    EXPECT_EQ(Settings->EmissiveBrightness, 1.0f);
}

TEST(VertigyroLowPowerMode, BroadcastsOnlyWhenTheStateChanges)
{
    std::vector<bool> Heard;
    const FDelegateHandle Handle =
        GetLowPowerModeChangedDelegate().AddLambda([&Heard](bool bActive) { Heard.push_back(bActive); });
    // The state is shared by the process, so the test needs it off at the start and leaves it off
    // at the end.
    ASSERT_FALSE(IsLowPowerModeActive());
    // Four calls give two broadcasts: off while off and on while on are silent.
    SetLowPowerMode(false);
    SetLowPowerMode(true);
    SetLowPowerMode(true);
    EXPECT_TRUE(IsLowPowerModeActive());
    SetLowPowerMode(false);
    EXPECT_FALSE(IsLowPowerModeActive());
    EXPECT_EQ(Heard, (std::vector<bool>{true, false}));
    // The lambda holds a reference to the local vector, so it must be removed before the test
    // returns.
    GetLowPowerModeChangedDelegate().Remove(Handle);
}

TEST(VertigyroLoadingSubsystem, StoresTheStepOnlyWhenAScreenIsShown)
{
    // A null object has to be accepted and ignored.
    SetLoadingScreenStep(nullptr, 3);

    FTestWorld World;
    AActor* Actor = World->SpawnActor<AActor>();
    UVertigyroLoadingSubsystem* Loading = World.GameInstance->GetSubsystem<UVertigyroLoadingSubsystem>();
    ASSERT_NE(Loading, nullptr);
    // Without a screen the step is dropped: none is created, and the screen made below starts at
    // 0, not 4.
    SetLoadingScreenStep(Actor, 4);
    EXPECT_EQ(Loading->LoadingScreen, nullptr);

    Loading->LoadingScreen = std::make_shared<SVertigyroLoadingScreen>();
    EXPECT_EQ(Loading->LoadingScreen->LoadingStep.load(), 0);
    SetLoadingScreenStep(Actor, 5);
    EXPECT_EQ(Loading->LoadingScreen->LoadingStep.load(), 5);
    // The world itself serves as the starting object just as an actor does.
    SetLoadingScreenStep(World.World, 14);
    EXPECT_EQ(Loading->LoadingScreen->LoadingStep.load(), 14);
}
