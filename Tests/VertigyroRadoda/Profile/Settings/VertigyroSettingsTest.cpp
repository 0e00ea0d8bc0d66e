/*
 * Exercises the settings object from loading its file to pushing values into console variables,
 * the engine's user settings and the upscaler plug-ins. Changing a field has no effect on
 * rendering by itself; ApplyRenderSettings carries it over, so tests set fields, apply, and then
 * read the receiving side. Each test that needs a settings object first sets up a scoped user
 * settings file and then a world, whose start loads the values. Tests that look at engine settings
 * also create the counting engine before the world.
 */
#include "Profile/Settings/VertigyroSettings.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/FakeUpscalerPlugins.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "VertigyroRadoda/Profile/Settings/SettingsTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
int32 CVarInt(const char* Name)
{
    return IConsoleManager::Get().FindConsoleVariable(Name)->GetInt();
}

// The subsystem belongs to the world's game instance, so the pointer must not be used after the
// world is gone.
UVertigyroSettings* SettingsOf(const FTestWorld& World)
{
    return World.GameInstance->GetSubsystem<UVertigyroSettings>();
}
} // namespace

TEST(VertigyroSettings, LoadsFileValuesClampedAndBadOnesAsDefaults)
{
    // The file has to be in place before the world starts. Numbers outside their range are
    // clamped, such as a radio volume of 20000 to 10000 and a multiple of 9 to 6. Text that is no
    // number, nan, inf and unknown enumeration values give the default instead.
    const FScopedUserSettingsFile File("[/Script/VertigyroRadoda.VertigyroSettings]\n"
                                       "GameVolume=100\nRadioVolume=20000\nRadioStation=-4\n"
                                       "FrameGenMultiple=9\nHudScale=nan\nOnFootFov=wide\nCockpitFov=200\n"
                                       "AntiAliasingMethod=3\nDlssQuality=2\nReflexMode=7\nLumenMode=0\n"
                                       "LowPowerRestoreScalabilityLevel=-7\nLowPowerRestoreResolutionScale=-3\n"
                                       "EmissiveBrightness=inf\nbDjEnabled=False\n"
                                       "StaticTimeOfDayHours=5\nTimeOfDayMode=1\n");
    // Created ahead of the world so that it catches the messages written while loading.
    const FLogCapture Log(true);
    const FTestWorld World;
    const UVertigyroSettings* Settings = SettingsOf(World);
    EXPECT_EQ(Settings->GameVolume, 320);
    EXPECT_EQ(Settings->RadioVolume, 10000);
    EXPECT_EQ(Settings->RadioStation, 0);
    EXPECT_EQ(Settings->FrameGenMultiple, 6);
    EXPECT_EQ(Settings->HudScale, 1.0f);
    EXPECT_EQ(Settings->OnFootFov, 78.0f);
    EXPECT_EQ(Settings->CockpitFov, 120.0f);
    EXPECT_EQ(Settings->AntiAliasingMethod, EVertigyroAntiAliasingMethod::Tsr) << "3 is no anti-aliasing method";
    EXPECT_EQ(Settings->DlssQuality, EVertigyroDlssQuality::UltraQuality);
    // An enumeration is not clamped to its nearest value: 7 goes back to the default.
    EXPECT_EQ(Settings->ReflexMode, EVertigyroReflexMode::On);
    EXPECT_EQ(Settings->LumenMode, EVertigyroLumenMode::Software) << "no hardware ray tracing here";
    // Negative values collapse to -1, the mark that nothing is remembered for leaving low power
    // mode.
    EXPECT_EQ(Settings->LowPowerRestoreScalabilityLevel, -1);
    EXPECT_EQ(Settings->LowPowerRestoreResolutionScale, -1.0f);
    EXPECT_EQ(Settings->EmissiveBrightness, 1.0f);
    EXPECT_FALSE(Settings->bDjEnabled);
    EXPECT_EQ(Settings->StaticTimeOfDayHours, 12.0f) << "the time of day is not a saved setting";
    EXPECT_EQ(Settings->TimeOfDayMode, EVertigyroTimeOfDayMode::Dynamic);
    EXPECT_EQ(Log.CountContaining("OnFootFov"), 1);
    // Several values were bad, yet the file's path is logged once.
    EXPECT_EQ(Log.CountContaining(File.Path()), 1);
}

TEST(VertigyroSettings, SavesEnumerationsAsNumbersAndLoadsThemBack)
{
    // The inner scope ends the first world, so the second one can get these values from the file
    // alone.
    const FScopedUserSettingsFile File;
    {
        const FTestWorld World;
        UVertigyroSettings* Settings = SettingsOf(World);
        Settings->DlssQuality = EVertigyroDlssQuality::Balanced;
        Settings->AntiAliasingMethod = EVertigyroAntiAliasingMethod::Smaa;
        Settings->SetMouseSensitivityY(2.5f);
        Settings->SetStaticTimeOfDayHours(6.0f);
        std::string Error;
        ASSERT_TRUE(Settings->SaveConfig(&Error)) << Error;
    }
    const std::string Text = File.ReadFile();
    // The numbers are part of the file format: renumbering an enumeration would change the meaning
    // of files already saved.
    EXPECT_NE(Text.find("DlssQuality=4"), std::string::npos) << Text;
    EXPECT_NE(Text.find("AntiAliasingMethod=5"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("StaticTimeOfDayHours"), std::string::npos) << Text;

    const FTestWorld World;
    const UVertigyroSettings* Settings = SettingsOf(World);
    EXPECT_EQ(Settings->DlssQuality, EVertigyroDlssQuality::Balanced);
    EXPECT_EQ(Settings->AntiAliasingMethod, EVertigyroAntiAliasingMethod::Smaa);
    EXPECT_EQ(Settings->MouseSensitivityY, 2.5f);
}

TEST(VertigyroSettings, SettersClampAndOnlyANewStationResetsTheRadioVolume)
{
    const FScopedUserSettingsFile File;
    const FTestWorld World;
    UVertigyroSettings* Settings = SettingsOf(World);
    // Moves the volume off 10000 first, so that a reset can be told from no change.
    Settings->SetRadioVolume(4000);
    Settings->SetRadioStation(0);
    EXPECT_EQ(Settings->RadioVolume, 4000) << "the same station";
    Settings->SetRadioStation(2);
    EXPECT_EQ(Settings->RadioVolume, 10000);
    EXPECT_EQ(Settings->RadioStation, 2);

    // The lower bound is 2, and the day length below likewise stops at 0.5 minutes.
    Settings->SetFrameGenMultiple(1);
    EXPECT_EQ(Settings->FrameGenMultiple, 2);
    Settings->SetDayRealMinutes(0.1f);
    EXPECT_EQ(Settings->DayRealMinutes, 0.5f);
    // Comparisons with NaN are false, so a range check alone may let it through; here the previous
    // field of view has to survive.
    Settings->SetHelicopterFov(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Settings->HelicopterFov, 78.0f) << "a value that is not a number is not stored";
}

TEST(VertigyroSettings, HudScaleBroadcastsOnRealChangesAndOnEveryRenderApply)
{
    const FScopedUserSettingsFile File;
    const FTestWorld World;
    UVertigyroSettings* Settings = SettingsOf(World);
    std::vector<float> Heard;
    Settings->OnHudScaleChanged.AddLambda([&Heard](float Scale) { Heard.push_back(Scale); });
    Settings->SetHudScale(1.0f);
    // Neighbouring floats just above 1 are about 1.2e-7 apart, so this sum rounds back to exactly
    // 1.0f and is no change.
    Settings->SetHudScale(1.0f + 1e-9f);
    Settings->SetHudScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(Heard.empty());
    // Listeners hear the clamped value, 2 rather than 5. Applying then sends the same 2 again
    // although nothing changed, which makes two entries.
    Settings->SetHudScale(5.0f);
    Settings->ApplyRenderSettings();
    EXPECT_EQ(Heard, (std::vector<float>{2.0f, 2.0f}));
}

TEST(VertigyroSettings, FormatsHoursMinutesAndLabels)
{
    struct FCase
    {
        float Hours;
        const char* Expected;
    };
    // Hours past the end of the day wrap, so 25.5 becomes 1.5, but negative ones stop at midnight
    // instead of becoming 21:00. Minutes are cut, not rounded: 0.999 of an hour is 59.94 minutes
    // and shows as 59.
    const FCase Cases[] = {{25.5f, "01:30"}, {-3.0f, "00:00"}, {12.25f, "12:15"}, {23.999f, "23:59"}, {24.0f, "00:00"}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UVertigyroSettings::FormatHoursMinutes(Case.Hours), Case.Expected) << Case.Hours;
    }
    EXPECT_EQ(UVertigyroSettings::FormatMinutes(7.0f), "7.0 min");
    // One frame of each group is rendered, so the generated count is the multiple less one. The
    // label does not apply the setter's lower bound of 2, as the next case shows.
    EXPECT_EQ(UVertigyroSettings::GetFrameGenMultipleLabel(3).ToString(), "3x  (2 generated)");
    EXPECT_EQ(UVertigyroSettings::GetFrameGenMultipleLabel(1).ToString(), "1x  (0 generated)");
    // An unknown value gets the same fallback as when it is loaded from the file.
    EXPECT_EQ(UVertigyroSettings::GetAntiAliasingLabel(static_cast<EVertigyroAntiAliasingMethod>(3)).ToString(), "TSR");
    EXPECT_EQ(UVertigyroSettings::GetLumenModeLabel(EVertigyroLumenMode::Software).ToString(), "On (Software Lumen)");
    // The key identifies the text whatever its displayed wording.
    EXPECT_EQ(UVertigyroSettings::GetReflexModeLabel(EVertigyroReflexMode::OnBoost).GetKey(), "ReflexBoost");
}

TEST(VertigyroSettings, LowPowerStoresTheScalabilityOnceAndGivesItBack)
{
    const FScopedUserSettingsFile File;
    const FSettingsTestEngine Engine;
    UCountingGameUserSettings* UserSettings = Engine.UserSettings;
    // Lowering a single group leaves the levels mixed, so there is no one overall level to
    // remember.
    UserSettings->SetScalabilityGroupLevel(EScalabilityGroup::Shadows, 1);
    ASSERT_EQ(UserSettings->GetOverallScalabilityLevel(), UGameUserSettings::CustomScalabilityLevel);
    // The maximum is set below the minimum so that the order of the two limits decides the result.
    UserSettings->MaxResolutionScale = 60.0f;
    UserSettings->MinResolutionScale = 80.0f;
    const FTestWorld World;
    UVertigyroSettings* Settings = SettingsOf(World);
    Settings->LumenMode = EVertigyroLumenMode::Software;

    Settings->bLowPowerMode = true;
    Settings->ApplyRenderSettings();
    // The second apply finds the mode already on. If it stored again, it would remember the low
    // level 0 and lose the player's level; the apply count of 1 further down shows that it did not
    // repeat the work.
    Settings->ApplyRenderSettings();
    EXPECT_TRUE(IsLowPowerModeActive());
    EXPECT_EQ(Settings->LowPowerRestoreScalabilityLevel, 3) << "a custom mix is restored as level 3";
    EXPECT_EQ(Settings->LowPowerRestoreResolutionScale, 100.0f);
    EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 0);
    float Normalized = 0.0f, Scale = 0.0f, MinScale = 0.0f, MaxScale = 0.0f;
    UserSettings->GetResolutionScaleInformationEx(Normalized, Scale, MinScale, MaxScale);
    EXPECT_EQ(Scale, 80.0f) << "75 limited by the maximum, then raised to the minimum";
    EXPECT_EQ(UserSettings->NonResolutionApplies, 1);
    EXPECT_EQ(CVarInt("r.DynamicGlobalIlluminationMethod"), 0) << "the lighting option waits while low power is on";

    Settings->bLowPowerMode = false;
    Settings->ApplyRenderSettings();
    EXPECT_FALSE(IsLowPowerModeActive());
    EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 3);
    // Back at -1, the stored values no longer count as remembered, so the next switch to low power
    // can store afresh.
    EXPECT_EQ(Settings->LowPowerRestoreScalabilityLevel, -1);
    EXPECT_EQ(Settings->LowPowerRestoreResolutionScale, -1.0f);
    EXPECT_EQ(UserSettings->NonResolutionApplies, 2);
    // The lighting choice that was held back reaches the console variables in the same apply that
    // leaves low power.
    EXPECT_EQ(CVarInt("r.DynamicGlobalIlluminationMethod"), 1);
    EXPECT_EQ(CVarInt("r.Lumen.HardwareRayTracing"), 0);
}

TEST(VertigyroSettings, PluginValuesAndTheUpscalerTakingOverAntiAliasing)
{
    const FScopedUserSettingsFile File;
    const FSettingsTestEngine Engine;
    const FTestWorld World;
    UVertigyroSettings* Settings = SettingsOf(World);
    // The lists start with an entry each, so empty results prove that the calls clear what they
    // are given.
    std::vector<EVertigyroDlssQuality> Qualities{EVertigyroDlssQuality::Dlaa};
    std::vector<int32> Multiples{9};
    Settings->GetSupportedDlssQualities(Qualities);
    Settings->GetSupportedFrameGenMultiples(Multiples);
    EXPECT_TRUE(Qualities.empty()) << "no plug-ins on this platform";
    EXPECT_TRUE(Multiples.empty());
    EXPECT_FALSE(Settings->IsReflexModeSupported(EVertigyroReflexMode::OnBoost));

    // Declared before the scope object that installs it, so it is destroyed after that object.
    FFakeUpscalerPlugins Plugins;
    const FScopedUpscalerPlugins Installed(Plugins);
    Settings->GetSupportedDlssQualities(Qualities);
    EXPECT_EQ(Qualities,
              (std::vector<EVertigyroDlssQuality>{EVertigyroDlssQuality::UltraQuality, EVertigyroDlssQuality::Auto,
                                                  EVertigyroDlssQuality::UltraPerformance}));
    Settings->GetSupportedFrameGenMultiples(Multiples);
    EXPECT_EQ(Multiples, (std::vector<int32>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(Settings->IsReflexModeSupported(EVertigyroReflexMode::OnBoost));
    // Support is judged per mode: having the boosted mode does not imply the plain one.
    EXPECT_FALSE(Settings->IsReflexModeSupported(EVertigyroReflexMode::On));

    Settings->AntiAliasingMethod = EVertigyroAntiAliasingMethod::Fxaa;
    Settings->bDlssEnabled = true;
    Settings->DlssQuality = EVertigyroDlssQuality::Performance;
    Settings->FrameGenMode = EVertigyroFrameGenMode::On;
    Settings->SetFrameGenMultiple(4);
    Settings->ReflexMode = EVertigyroReflexMode::OnBoost;
    Engine.UserSettings->SetScreenResolution(FIntPoint(2560, 1440));
    Settings->ApplyRenderSettings();
    // FXAA is selected, but the active upscaler takes precedence. The last check in this test
    // shows FXAA's own value, 1, once the upscaler is off.
    EXPECT_EQ(CVarInt("r.AntiAliasingMethod"), 4);
    EXPECT_TRUE(Plugins.bSuperResolutionEnabled);
    EXPECT_EQ(Plugins.AskedMode, 6);
    // The output size comes from the engine's user settings, not from a field of the settings
    // object.
    EXPECT_EQ(Plugins.AskedResolution, FIntPoint(2560, 1440));
    float Normalized = 0.0f, Scale = 0.0f, MinScale = 0.0f, MaxScale = 0.0f;
    Engine.UserSettings->GetResolutionScaleInformationEx(Normalized, Scale, MinScale, MaxScale);
    EXPECT_EQ(Scale, 67.0f);
    EXPECT_EQ(Plugins.FrameGenerationMode, 31);
    EXPECT_EQ(Plugins.LatencyMode, 3);

    Settings->FrameGenMode = EVertigyroFrameGenMode::Auto;
    Settings->bDlssEnabled = false;
    Settings->ApplyRenderSettings();
    // The multiple is still 4, but in automatic mode the plug-in gets a different value than it
    // did for a fixed multiple.
    EXPECT_EQ(Plugins.FrameGenerationMode, 251);
    EXPECT_FALSE(Plugins.bSuperResolutionEnabled);
    EXPECT_EQ(CVarInt("r.AntiAliasingMethod"), 1);
}

TEST(VertigyroSettings, ConsoleTypedRenderValuesOutrankTheSettings)
{
    const FScopedUserSettingsFile File;
    const FTestWorld World;
    UVertigyroSettings* Settings = SettingsOf(World);
    std::string Output;
    // Typing at the console sets the value with a higher priority than the settings object uses.
    IConsoleManager::Get().ProcessUserConsoleInput("r.VolumetricFog 1", Output);
    Settings->bVolumetricFog = false;
    Settings->ApplyRenderSettings();
    EXPECT_EQ(CVarInt("r.VolumetricFog"), 1);
    // Removing the console's value uncovers the next one down. It reads 0 because the apply wrote
    // the setting even while it was outranked.
    IConsoleManager::Get().FindConsoleVariable("r.VolumetricFog")->Unset(ECVF_SetByConsole);
    EXPECT_EQ(CVarInt("r.VolumetricFog"), 0) << "the setting's value was kept underneath";
}
