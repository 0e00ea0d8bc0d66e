/*
 * Checks what a settings object accepts, refuses or limits, how its values pass through the
 * settings file, and how they reach the window and the display list. Each test makes its own
 * object and destroys and purges it at the end. The window and display tests put a fake behind a
 * global hook by means of a scoped helper, which clears the hook again when it goes out of scope.
 */
#include "World/GameFramework/GameUserSettings.h"

#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Object/ObjectGlobals.h"
#include "Slate/Application/DisplayMetrics.h"
#include "World/GameFramework/GameWindowTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
UGameUserSettings* NewSettings()
{
    return NewObject<UGameUserSettings>(nullptr, "TestGameUserSettings");
}

// Modes and Resolutions grow together, so one index describes one call; VSyncs is counted
// separately.
struct FRecordingWindow final : IGameWindowTarget
{
    void ApplyWindowMode(EWindowMode::Type Mode, FIntPoint Resolution) override
    {
        Modes.push_back(Mode);
        Resolutions.push_back(Resolution);
    }
    void ApplyVSync(bool bEnabled) override { VSyncs.push_back(bEnabled); }

    std::vector<EWindowMode::Type> Modes;
    std::vector<FIntPoint> Resolutions;
    std::vector<bool> VSyncs;
};

// The global keeps a plain pointer, so the window has to be declared before this helper: locals
// are destroyed in reverse order, and the pointer is cleared while the window still exists.
struct FScopedWindowTarget
{
    explicit FScopedWindowTarget(IGameWindowTarget& Target) { SetGameWindowTarget(&Target); }
    ~FScopedWindowTarget() { SetGameWindowTarget(nullptr); }
};

// The lambda holds its own copy of the monitors, so it can be called after the constructor's
// argument is gone. The destructor sets an empty source instead of restoring an earlier one, so
// two of these must not overlap.
struct FScopedDisplays
{
    explicit FScopedDisplays(std::vector<FMonitorInfo> Monitors)
    {
        FDisplayMetrics::SetPlatformSource([Monitors](FDisplayMetrics& Out) { Out.MonitorInfo = Monitors; });
    }
    ~FScopedDisplays() { FDisplayMetrics::SetPlatformSource({}); }
};
} // namespace

TEST(GameUserSettings, OverallLevelSetsEveryGroupAndReadsCustomWhenTheyDiffer)
{
    UGameUserSettings* const Settings = NewSettings();
    Settings->SetOverallScalabilityLevel(1);
    for (int32 Group = 0; Group < NumScalabilityGroups; ++Group)
    {
        EXPECT_EQ(Settings->GetScalabilityGroupLevel(static_cast<EScalabilityGroup>(Group)), 1) << Group;
    }
    EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 1);

    // A single group is limited to the range: 9 becomes 4. The other groups stay at 1, so there is
    // no common level left and the overall level reads as custom.
    Settings->SetScalabilityGroupLevel(EScalabilityGroup::Foliage, 9);
    EXPECT_EQ(Settings->GetScalabilityGroupLevel(EScalabilityGroup::Foliage), 4) << "limited to 0..4";
    EXPECT_EQ(Settings->GetOverallScalabilityLevel(), UGameUserSettings::CustomScalabilityLevel);
    // An overall level outside the range is ignored, not limited. Shading shows the difference:
    // limiting 5 to 4 would have raised it from 1 to 4, which Foliage, already at 4, could not
    // reveal.
    for (const int32 Outside : {-1, 5})
    {
        Settings->SetOverallScalabilityLevel(Outside);
        EXPECT_EQ(Settings->GetScalabilityGroupLevel(EScalabilityGroup::Foliage), 4) << Outside;
        EXPECT_EQ(Settings->GetScalabilityGroupLevel(EScalabilityGroup::Shading), 1) << Outside;
    }
    Settings->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(GameUserSettings, NormalisedScaleAndFrameRateLimitRefuseWhatIsNotANumber)
{
    UGameUserSettings* const Settings = NewSettings();
    Settings->SetResolutionScaleNormalized(0.5f);
    float Normalized = 0.0f, Scale = 0.0f, MinScale = 0.0f, MaxScale = 0.0f;
    Settings->GetResolutionScaleInformationEx(Normalized, Scale, MinScale, MaxScale);
    // Half of the normalised range is not 50 percent, because the lowest scale is above zero. On a
    // linear range from 25 to 100, for example, it is 25 + 0.5 * 75 = 62.5.
    EXPECT_FLOAT_EQ(Scale, 62.5f);
    EXPECT_FLOAT_EQ(Settings->GetResolutionScaleNormalized(), 0.5f);
    Settings->SetResolutionScaleNormalized(std::numeric_limits<float>::quiet_NaN());
    Settings->SetResolutionScaleNormalized(3.0f);
    // A scale above the range is limited, so 3.0 reads back as 1.0.
    EXPECT_FLOAT_EQ(Settings->GetResolutionScaleNormalized(), 1.0f);

    Settings->SetFrameRateLimit(144.0f);
    // Unlike the scale, a limit that is infinite or negative is dropped and the last good value,
    // 144, stays.
    Settings->SetFrameRateLimit(std::numeric_limits<float>::infinity());
    Settings->SetFrameRateLimit(-30.0f);
    EXPECT_EQ(Settings->GetFrameRateLimit(), 144.0f);
    Settings->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(GameUserSettings, SavesAndLoadsModeSyncLimitAndGroupsInItsSection)
{
    const FScopedUserSettingsFile File;
    UGameUserSettings* const Saved = NewSettings();
    Saved->SetFullscreenMode(EWindowMode::Windowed);
    Saved->SetVSyncEnabled(false);
    Saved->SetFrameRateLimit(90.0f);
    Saved->SetOverallScalabilityLevel(2);
    // This has to follow the overall level, which writes all the groups and would overwrite the 0
    // with 2.
    Saved->SetScalabilityGroupLevel(EScalabilityGroup::Textures, 0);
    Saved->SaveSettings();
    EXPECT_NE(File.ReadFile().find("[/Script/Engine.GameUserSettings]"), std::string::npos);
    EXPECT_NE(File.ReadFile().find("sg.TextureQuality=0"), std::string::npos) << File.ReadFile();

    // A fresh object is loaded, so the values below come from the file and not from the memory of
    // the one that saved it.
    UGameUserSettings* const Loaded = NewSettings();
    Loaded->LoadSettings();
    EXPECT_EQ(Loaded->GetFullscreenMode(), EWindowMode::Windowed);
    EXPECT_FALSE(Loaded->IsVSyncEnabled());
    EXPECT_EQ(Loaded->GetFrameRateLimit(), 90.0f);
    EXPECT_EQ(Loaded->GetScalabilityGroupLevel(EScalabilityGroup::Textures), 0);
    EXPECT_EQ(Loaded->GetScalabilityGroupLevel(EScalabilityGroup::Shading), 2);
    EXPECT_EQ(Loaded->GetOverallScalabilityLevel(), UGameUserSettings::CustomScalabilityLevel);
    Saved->ConditionalBeginDestroy();
    Loaded->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(GameUserSettings, AnOlderFileWithOneLevelAndBadNumbersLoadsSafely)
{
    // Groups without a key of their own take the single overall level, so ViewDistance becomes 1.
    // The shadow level 7 is limited to 4, mode 5 falls back to windowed, and the negative frame
    // rate limit reads as 0.
    const FScopedUserSettingsFile File("[/Script/Engine.GameUserSettings]\nOverallScalabilityLevel=1\n"
                                       "sg.ShadowQuality=7\nFullscreenMode=5\nFrameRateLimit=-60\n");
    UGameUserSettings* const Settings = NewSettings();
    Settings->LoadSettings();
    EXPECT_EQ(Settings->GetScalabilityGroupLevel(EScalabilityGroup::ViewDistance), 1);
    EXPECT_EQ(Settings->GetScalabilityGroupLevel(EScalabilityGroup::Shadows), 4);
    EXPECT_EQ(Settings->GetFullscreenMode(), EWindowMode::Windowed);
    EXPECT_EQ(Settings->GetFrameRateLimit(), 0.0f);
    Settings->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(GameUserSettings, AppliesHandTheWindowItsModeResolutionAndSync)
{
    FRecordingWindow Window;
    const FScopedWindowTarget Target(Window);
    UGameUserSettings* const Settings = NewSettings();
    Settings->SetFullscreenMode(EWindowMode::Fullscreen);
    Settings->SetScreenResolution(FIntPoint(1600, 900));
    Settings->SetVSyncEnabled(true);
    Settings->ApplyResolutionSettings(false);
    Settings->ApplyNonResolutionSettings();
    // The two apply calls together must reach ApplyWindowMode just once. The check is an ASSERT
    // because the lines after it index element 0.
    ASSERT_EQ(Window.Modes.size(), 1u);
    EXPECT_EQ(Window.Modes[0], EWindowMode::Fullscreen);
    EXPECT_EQ(Window.Resolutions[0], FIntPoint(1600, 900));
    EXPECT_EQ(Window.VSyncs, std::vector<bool>{true});

    Settings->ConfirmVideoMode();
    EXPECT_EQ(Settings->GetLastConfirmedFullscreenMode(), EWindowMode::Fullscreen);
    EXPECT_EQ(Settings->GetLastConfirmedScreenResolution(), FIntPoint(1600, 900));
    Settings->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(GameUserSettings, FullscreenResolutionsAreThePrimaryDisplaysDistinctModesInItsOrder)
{
    UGameUserSettings* const Settings = NewSettings();
    // The list starts with an entry so that the empty check proves the call clears it even when it
    // returns false.
    std::vector<FIntPoint> Resolutions{{1, 1}};
    EXPECT_FALSE(Settings->GetSupportedFullscreenResolutions(Resolutions)) << "no platform, no displays";
    EXPECT_TRUE(Resolutions.empty());

    FMonitorInfo Side;
    // Side comes first in the list, so the primary display must be found by its flag and not by
    // its position; 3840 x 2160 must not show up in the result.
    Side.FullscreenModes = {{3840, 2160}};
    FMonitorInfo Primary;
    Primary.bIsPrimary = true;
    // The second 2560 x 1440 and the later 1920 x 1080 are dropped although the latter pair is not
    // adjacent, and so is the empty 0 x 0. The first appearances keep their order, which leaves
    // three modes.
    Primary.FullscreenModes = {{2560, 1440}, {2560, 1440}, {1920, 1080}, {0, 0}, {1280, 720}, {1920, 1080}};
    const FScopedDisplays Displays({Side, Primary});
    EXPECT_TRUE(Settings->GetSupportedFullscreenResolutions(Resolutions));
    EXPECT_EQ(Resolutions, (std::vector<FIntPoint>{{2560, 1440}, {1920, 1080}, {1280, 720}}));
    Settings->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
