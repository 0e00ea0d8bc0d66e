/*
 * Checks how input settings are built from a project's default ini and a user's ini, and how
 * edited mappings are saved back. The fixture points the project and user folders into a temporary
 * folder through environment variables and swaps in a config cache of its own. A test writes ini
 * text, calls Load and looks at the settings. Load fills and returns the same settings object each
 * time, so a reference taken from the first call shows the new contents after a later one.
 */
#include "Input/Mappings/InputSettings.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogCapture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Input/Mappings/InputMappingText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Both paths are relative to the temporary folder. Their first parts match the folders that the
// environment variables name, so the files land where the config code looks for them.
const char* const DefaultInputIni = "Project/Config/DefaultInput.ini";
const char* const UserInputIni = "UserConfig/VertigyroRadoda/Input.ini";

// Input settings read from a project and a user folder of the test's own.
class InputSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Previous = GConfig;
        GConfig = &Cache;
        // The members are already constructed here, so both environment variables point into the
        // temporary folder when the file names are worked out.
        InitializeConfigFilenames();
    }
    void TearDown() override
    {
        // The global pointer has to leave Cache before Cache is destroyed with the fixture. The
        // variables are put back next, because the file names are then worked out from them again.
        // The settings are read last, from the configuration that was in force before the test.
        GConfig = Previous;
        ProjectDir.reset();
        ConfigHome.reset();
        InitializeConfigFilenames();
        Scoped.Settings.LoadFromConfig();
    }
    UInputSettings& Load()
    {
        // Emptied first, so that files written since the last Load are read afresh and not
        // answered from the cache.
        Cache.Clear();
        InitializeConfigFilenames();
        Scoped.Settings.LoadFromConfig();
        return Scoped.Settings;
    }

    FTemporaryFolder Folder;
    // Held by pointer so that TearDown can end the override before the file names are worked out
    // again. Folder has to be declared above, since members are built in declaration order and
    // these initialisers use it.
    std::unique_ptr<FScopedEnvironmentVariable> ProjectDir =
        std::make_unique<FScopedEnvironmentVariable>("VERTIGYRO_PROJECT_DIR", Folder.File("Project"));
    std::unique_ptr<FScopedEnvironmentVariable> ConfigHome =
        std::make_unique<FScopedEnvironmentVariable>("XDG_CONFIG_HOME", Folder.File("UserConfig"));
    FScopedInputSettings Scoped;
    FConfigCacheIni Cache;
    FConfigCacheIni* Previous = nullptr;
};

// Flattens the mappings to "Action:Key" strings in stored order, so one comparison covers names,
// keys and order. Modifiers are left out and need a check of their own.
std::vector<std::string> ActionNames(const UInputSettings& Settings)
{
    std::vector<std::string> Names;
    for (const FInputActionKeyMapping& Mapping : Settings.GetActionMappings())
    {
        Names.push_back(Mapping.ActionName.ToString() + ":" + Mapping.Key.ToString());
    }
    return Names;
}

// Gives the first entry for the key, or null if there is none. The pointer leads into AxisConfig
// itself, so look it up again after a Load instead of keeping it.
const FInputAxisProperties* FindAxisProperties(const UInputSettings& Settings, const FKey& Key)
{
    const auto Found =
        std::find_if(Settings.AxisConfig.begin(), Settings.AxisConfig.end(),
                     [&Key](const FInputAxisConfigEntry& Entry) { return Entry.AxisKeyName == Key.GetFName(); });
    return Found != Settings.AxisConfig.end() ? &Found->AxisProperties : nullptr;
}
} // namespace

TEST_F(InputSettingsTest, MappingsComeInFileOrderAndTheUserFileOverridesTheDefaults)
{
    Folder.WriteFile(DefaultInputIni, "[/Script/Engine.InputSettings]\n"
                                      "+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
                                      "+ActionMappings=(ActionName=\"Fire\",bCtrl=True,Key=f)\n"
                                      "+AxisMappings=(AxisName=\"Pitch\",Scale=-1.000000,Key=Gamepad_LeftY)\n");
    UInputSettings& Settings = Load();
    // The key written as f in the file comes back as F, since key names are matched without regard
    // to case.
    EXPECT_EQ(ActionNames(Settings), (std::vector<std::string>{"Jump:SpaceBar", "Fire:F"}));
    EXPECT_TRUE(Settings.GetActionMappings()[1].bCtrl);
    ASSERT_EQ(Settings.GetAxisMappings().size(), 1u);
    EXPECT_EQ(Settings.GetAxisMappings()[0].Scale, -1.0f);
    // The engine's axis defaults hold without any axis configuration in the files.
    ASSERT_NE(FindAxisProperties(Settings, EKeys::Gamepad_RightY), nullptr);
    EXPECT_EQ(FindAxisProperties(Settings, EKeys::Gamepad_RightY)->DeadZone, 0.25f);
    EXPECT_EQ(FindAxisProperties(Settings, EKeys::MouseX)->Sensitivity, 0.07f);

    // The plain ActionMappings line replaces the whole default array, so Jump disappears together
    // with the old Fire mapping. AxisConfig goes by key instead: MouseX changes to 0.5 while
    // MouseY keeps its built-in 0.07.
    Folder.WriteFile(UserInputIni,
                     "[/Script/Engine.InputSettings]\n"
                     "ActionMappings=(ActionName=\"Fire\",Key=LeftMouseButton)\n"
                     "AxisConfig=(AxisKeyName=\"MouseX\",AxisProperties=(DeadZone=0.0,Sensitivity=0.5))\n");
    Load();
    EXPECT_EQ(ActionNames(Settings), (std::vector<std::string>{"Fire:LeftMouseButton"}));
    EXPECT_EQ(FindAxisProperties(Settings, EKeys::MouseX)->Sensitivity, 0.5f);
    EXPECT_EQ(FindAxisProperties(Settings, EKeys::MouseY)->Sensitivity, 0.07f);
}

TEST_F(InputSettingsTest, SaveSortsTheMappingsAndTheUsersArraysThenReplaceTheDefaults)
{
    Folder.WriteFile(DefaultInputIni, "[/Script/Engine.InputSettings]\n"
                                      "+ActionMappings=(ActionName=\"Zoom\",Key=Z)\n"
                                      "+ActionMappings=(ActionName=\"Land\",Key=L)\n"
                                      "+ActionMappings=(ActionName=\"Fire\",Key=SpaceBar)\n"
                                      "+AxisMappings=(AxisName=\"Yaw\",Scale=1.000000,Key=D)\n");
    UInputSettings& Settings = Load();
    Settings.RemoveActionMapping({"Land", EKeys::L}, false);
    // The third field is bShift, which is looked at again after the reload.
    Settings.AddActionMapping({"Fire", EKeys::Enter, true}, false);
    Settings.RemoveAxisMapping({"Yaw", EKeys::D, 1.0f}, false);
    std::string Error;
    ASSERT_TRUE(Settings.SaveKeyMappings(&Error)) << Error;
    // Saving sorts by action name and then by key name, so Fire on Enter comes before Fire on
    // SpaceBar although it was added later.
    EXPECT_EQ(ActionNames(Settings), (std::vector<std::string>{"Fire:Enter", "Fire:SpaceBar", "Zoom:Z"}));

    Load();
    EXPECT_EQ(ActionNames(Settings), (std::vector<std::string>{"Fire:Enter", "Fire:SpaceBar", "Zoom:Z"}));
    EXPECT_TRUE(Settings.GetActionMappings()[0].bShift);
    // The default file still lists Land and the Yaw axis, yet neither returns. An array that was
    // saved empty therefore overrides the defaults just as a filled one does.
    EXPECT_TRUE(Settings.GetAxisMappings().empty());
    EXPECT_EQ(ExportActionMapping(Settings.GetActionMappings()[0]),
              "(ActionName=\"Fire\",bShift=True,bCtrl=False,bAlt=False,bCmd=False,Key=Enter)");
}

TEST_F(InputSettingsTest, BadEntriesAreSkippedWithOneWarningNamingEntryAndFile)
{
    // Land is the one good entry. The others have an unknown key, a missing closing bracket, a
    // number that is not finite or a dead zone out of range, seven in all, which is the number of
    // warnings counted below.
    Folder.WriteFile(DefaultInputIni, "[/Script/Engine.InputSettings]\n"
                                      "+ActionMappings=(ActionName=\"Jump\",Key=Spacebarr)\n"
                                      "+ActionMappings=(ActionName=\"Fire\",Key=F\n"
                                      "+ActionMappings=(ActionName=\"Land\",Key=L)\n"
                                      "+AxisMappings=(AxisName=\"Pitch\",Scale=nan,Key=W)\n"
                                      "+AxisMappings=(AxisName=\"Roll\",Scale=inf,Key=A)\n"
                                      "+AxisConfig=(AxisKeyName=\"Gamepad_LeftX\",AxisProperties=(DeadZone=1.0))\n"
                                      "+AxisConfig=(AxisKeyName=\"Gamepad_LeftY\",AxisProperties=(DeadZone=-0.1))\n"
                                      "+AxisConfig=(AxisKeyName=\"MouseX\",AxisProperties=(Sensitivity=inf))\n");
    // The capture has to start before Load, because the warnings come while the files are read.
    FLogCapture Log(/*bMuteStderr=*/true);
    UInputSettings& Settings = Load();
    EXPECT_EQ(ActionNames(Settings), (std::vector<std::string>{"Land:L"}));
    EXPECT_TRUE(Settings.GetAxisMappings().empty());
    // A rejected axis entry leaves the built-in values for that key standing.
    EXPECT_EQ(FindAxisProperties(Settings, EKeys::Gamepad_LeftX)->DeadZone, 0.25f);
    EXPECT_EQ(FindAxisProperties(Settings, EKeys::Gamepad_LeftY)->DeadZone, 0.25f);
    EXPECT_EQ(FindAxisProperties(Settings, EKeys::MouseX)->Sensitivity, 0.07f);
    EXPECT_EQ(Log.CountContaining("Warning"), 7);
    EXPECT_EQ(Log.CountContaining(Folder.File(DefaultInputIni)), 7);
    EXPECT_EQ(Log.CountContaining("unknown key 'Spacebarr'"), 1);
    EXPECT_EQ(Log.CountContaining("dead zone 1 is outside 0..0.99"), 1);
}

TEST_F(InputSettingsTest, AnUnwritableUserFileFailsTheSaveQuotingThePath)
{
    Folder.WriteFile(DefaultInputIni, "[/Script/Engine.InputSettings]\n+ActionMappings=(ActionName=\"Jump\",Key=J)\n");
    // A file where the user's config folder should be.
    Folder.WriteFile("UserConfig/VertigyroRadoda", "not a folder");
    UInputSettings& Settings = Load();
    FLogCapture Log(/*bMuteStderr=*/true);
    std::string Error;
    EXPECT_FALSE(Settings.SaveKeyMappings(&Error));
    EXPECT_NE(Error.find(Folder.File(UserInputIni)), std::string::npos) << Error;
    // A failed save leaves the mappings in memory as they were.
    EXPECT_EQ(ActionNames(Settings), (std::vector<std::string>{"Jump:J"}));
}
