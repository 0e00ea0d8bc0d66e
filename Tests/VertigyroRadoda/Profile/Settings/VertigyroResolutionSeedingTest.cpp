/*
 * Tests which monitor a window is matched to and how the first start picks a screen resolution
 * from it. The first part passes made-up monitor lists straight to the chooser. The second
 * replaces the platform's display source and builds a world for each command line, because the
 * settings object does its seeding as it starts. It then compares the flag, the resolution and the
 * number of saves.
 */
#include "Profile/Settings/VertigyroResolutionSeeding.h"
#include "Core/Misc/CommandLine.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "VertigyroRadoda/Profile/Settings/SettingsTestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A native width of 0 also zeroes the native height, which makes an unsized monitor whose
// rectangle still covers the desktop.
FMonitorInfo Monitor(int32 Left, int32 Width, bool bPrimary, int32 NativeWidth = 1920)
{
    FMonitorInfo Info;
    Info.NativeWidth = NativeWidth;
    Info.NativeHeight = NativeWidth > 0 ? 1080 : 0;
    Info.DisplayRect = {Left, 0, Left + Width, 1080};
    Info.bIsPrimary = bPrimary;
    return Info;
}
} // namespace

TEST(VertigyroResolutionSeeding, ChoosesTheMonitorTheWindowOverlapsMost)
{
    const std::vector<FMonitorInfo> Side = {Monitor(0, 1920, false), Monitor(1920, 1920, true)};
    const std::vector<FMonitorInfo> Unsized = {Monitor(0, 1920, false, 0), Monitor(1920, 1920, false)};
    struct FCase
    {
        const char* Name;
        const std::vector<FMonitorInfo>* Monitors;
        std::optional<FPlatformRect> Window;
        // An index into the monitor list.
        int32 Expected;
    };
    // In the first case the window covers 120 columns of the left monitor and 1080 of the right
    // one; in the second it covers 100 of each.
    const FCase Cases[] = {
        {"mostly on the second", &Side, FPlatformRect{1800, 0, 3000, 800}, 1},
        {"equal overlaps keep the first", &Side, FPlatformRect{1820, 0, 2020, 800}, 0},
        {"off every monitor: the primary", &Side, FPlatformRect{5000, 0, 5100, 100}, 1},
        {"no window: the primary", &Side, std::nullopt, 1},
        {"unsized monitors are never chosen", &Unsized, FPlatformRect{0, 0, 1900, 800}, 1},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(ChooseMonitorForWindow(*Case.Monitors, Case.Window), Case.Expected) << Case.Name;
    }
    // Being primary does not help an unsized monitor, and -1 says that none can be used.
    EXPECT_EQ(ChooseMonitorForWindow({Monitor(0, 1920, true, 0)}, std::nullopt), -1);
}

TEST(VertigyroResolutionSeeding, FirstRunTakesTheMonitorSizeUnlessTheCommandLineGaveOne)
{
    struct FCase
    {
        const char* CommandLine;
        bool bExpectSeeded;
        FIntPoint ExpectedResolution;
    };
    // A size from the command line still sets the seeded flag, but the monitor's size is not used.
    // With -nullrhi the flag stays off.
    const FCase Cases[] = {
        {"", true, {2560, 1440}},
        {"-ResX=1280 -ResY=720", true, {1280, 720}},
        {"-nullrhi", false, {1280, 720}},
    };
    // Kept as a copy, because the loop replaces the global command line.
    const std::string PreviousCommandLine = FCommandLine::Get();
    FSlateApplication::Create();
    FDisplayMetrics::SetPlatformSource(
        [](FDisplayMetrics& Metrics)
        {
            FMonitorInfo Info;
            Info.NativeWidth = 2560;
            Info.NativeHeight = 1440;
            Info.DisplayRect = {0, 0, 2560, 1440};
            Info.bIsPrimary = true;
            Metrics.MonitorInfo.push_back(Info);
        });
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.CommandLine);
        FCommandLine::Set(Case.CommandLine);
        // The order matters: the file and the engine must exist before the world, whose start
        // creates the settings object that uses them. Destruction runs the other way round.
        const FScopedUserSettingsFile File;
        const FSettingsTestEngine Engine;
        const FTestWorld World;
        const UVertigyroSettings* Settings = World.GameInstance->GetSubsystem<UVertigyroSettings>();
        EXPECT_EQ(Settings->bResolutionSeededFromDisplay, Case.bExpectSeeded);
        EXPECT_EQ(Engine.UserSettings->GetScreenResolution(), Case.ExpectedResolution);
        EXPECT_EQ(File.ReadFile().find("bResolutionSeededFromDisplay=True") != std::string::npos, Case.bExpectSeeded);
        // The user settings are saved once when the monitor's size is taken, and not at all in the
        // other two cases.
        EXPECT_EQ(Engine.UserSettings->Saves, Case.ExpectedResolution.X == 2560 ? 1 : 0);
    }
    FDisplayMetrics::SetPlatformSource({});
    FSlateApplication::Shutdown();
    FCommandLine::Set(PreviousCommandLine);
}
