/*
 * Exercises the ini cache through real files in a temporary folder, checking both the values it
 * returns and the exact text it leaves on disk. Edits sit in memory and mark a file dirty until a
 * flush writes them; a successful flush with true as its first argument also makes later reads see
 * what is on disk. Tests that go through the global GConfig swap in a private cache first, and the
 * layering test must set its environment variables before the ini file names are worked out.
 */
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Config/ConfigProperties.h"
#include "Core/Logging/LogCapture.h"

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Points GConfig at a private cache for one test.
class FScopedConfigCache
{
public:
    FScopedConfigCache() : Previous(GConfig) { GConfig = &Cache; }
    // Previous took the outer pointer before the constructor body replaced it. This body runs
    // before the members are destroyed, so GConfig stops pointing at Cache while Cache is still
    // alive.
    ~FScopedConfigCache() { GConfig = Previous; }

    FConfigCacheIni Cache;

private:
    FConfigCacheIni* Previous;
};
} // namespace

TEST(ConfigCacheIni, FlushWritesDirtyFilesAtomicallyAndTheyReadBack)
{
    FTemporaryFolder Folder;
    const std::string Path = Folder.File("Saved/Config/Game.ini");
    FConfigCacheIni Config;

    // The start value is not empty, so the check below can tell that a missed lookup leaves the
    // caller's variable alone.
    std::string Value = "untouched";
    EXPECT_FALSE(Config.GetString("Game", "Name", Value, Path));
    EXPECT_EQ(Value, "untouched");
    Config.SetString("Game", "Name", "Vertigyro", Path);
    Config.SetInt("Game", "Lives", 3, Path);
    Config.SetArray("Game", "Maps", {"Harbour", "Hills"}, Path);
    EXPECT_TRUE(Config.Find(Path)->bDirty);
    ASSERT_TRUE(Config.Flush(false));
    EXPECT_FALSE(Config.Find(Path)->bDirty);
    // An array goes out as a plain set followed by dot lines: Maps=Harbour replaces whatever the
    // key held and .Maps=Hills appends to it, so reading the text gives the same two elements.
    EXPECT_EQ(Folder.ReadFile("Saved/Config/Game.ini"), "[Game]\nName=Vertigyro\nLives=3\nMaps=Harbour\n.Maps=Hills\n");

    // A clean file is not rewritten: an edit made on disk survives a flush.
    Folder.WriteFile("Saved/Config/Game.ini", "[Game]\nLives=9\n");
    // The disk now says Lives=9 while the cache still holds 3. The getters below find 9 and no
    // Name or Maps, so the cached copy is replaced by the disk's, not merged with it.
    ASSERT_TRUE(Config.Flush(true, Path));
    EXPECT_EQ(Folder.ReadFile("Saved/Config/Game.ini"), "[Game]\nLives=9\n");

    int32 Lives = 0;
    EXPECT_TRUE(Config.GetInt("game", "LIVES", Lives, Path));
    EXPECT_EQ(Lives, 9);
    std::vector<std::pair<std::string, std::string>> Pairs;
    EXPECT_TRUE(Config.GetSection("Game", Pairs, Path));
    EXPECT_EQ(Pairs, (std::vector<std::pair<std::string, std::string>>{{"Lives", "9"}}));
    std::vector<std::string> Sections;
    EXPECT_TRUE(Config.GetSectionNames(Path, Sections));
    EXPECT_EQ(Sections, (std::vector<std::string>{"Game"}));
}

TEST(ConfigCacheIni, FailedWriteKeepsTheFileDirtyAndQuotesThePath)
{
    FTemporaryFolder Folder;
    // A regular file stands where the path needs a folder, so the write to Blocker/Game.ini has to
    // fail.
    Folder.WriteFile("Blocker", "a file where a folder should be");
    const std::string Path = Folder.File("Blocker/Game.ini");
    FConfigCacheIni Config;
    Config.SetBool("Game", "bOn", true, Path);

    FLogCapture Mute(/*bMuteStderr=*/true);
    std::string Error;
    EXPECT_FALSE(Config.Flush(true, Path, &Error));
    EXPECT_NE(Error.find(Path), std::string::npos) << Error;
    EXPECT_TRUE(Config.Find(Path)->bDirty);
    bool bOn = false;
    // Even with true passed, a failed flush does not drop the unsaved value in favour of the disk;
    // otherwise the setting would be lost.
    EXPECT_TRUE(Config.GetBool("Game", "bOn", bOn, Path));
}

TEST(ConfigCacheIni, UserFileLayersOverItsDefaultsAndKeepsRemovals)
{
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir("VERTIGYRO_PROJECT_DIR", Folder.File("Project"));
    FScopedEnvironmentVariable ConfigHome("XDG_CONFIG_HOME", Folder.File("UserConfig"));
    FScopedConfigCache Scoped;
    // The file names derive from the two environment variables above, so both must be in place
    // before this call.
    InitializeConfigFilenames();
    EXPECT_EQ(GInputIni, Folder.File("UserConfig/VertigyroRadoda/Input.ini"));
    EXPECT_EQ(GGameUserSettingsIni, Folder.File("UserConfig/VertigyroRadoda/GameUserSettings.ini"));
    EXPECT_EQ(GGameIni, Folder.File("Project/Config/DefaultGame.ini"));
    EXPECT_EQ(GEngineIni, Folder.File("Project/Config/DefaultEngine.ini"));

    Folder.WriteFile("Project/Config/DefaultInput.ini", "[/Script/Engine.InputSettings]\n"
                                                        "+ActionMappings=(ActionName=\"Fire\",Key=SpaceBar)\n"
                                                        "+ActionMappings=(ActionName=\"Land\",Key=L)\n"
                                                        "bEnableMouseSmoothing=True\n"
                                                        "MouseSensitivity=1.0\n");
    Folder.WriteFile("UserConfig/VertigyroRadoda/Input.ini", "[/Script/Engine.InputSettings]\n"
                                                             "-ActionMappings=(ActionName=\"Land\",Key=L)\n"
                                                             "MouseSensitivity=2.5\n");
    const std::string Section = "/Script/Engine.InputSettings";
    std::vector<std::string> Mappings;
    ASSERT_TRUE(GConfig->GetArray(Section, "ActionMappings", Mappings, GInputIni));
    // The defaults come first and the user file edits them: two mappings minus Land leaves Fire,
    // and 2.5 takes the place of 1.0.
    EXPECT_EQ(Mappings, (std::vector<std::string>{"(ActionName=\"Fire\",Key=SpaceBar)"}));
    float Sensitivity = 0.0f;
    EXPECT_TRUE(GConfig->GetFloat(Section, "MouseSensitivity", Sensitivity, GInputIni));
    EXPECT_EQ(Sensitivity, 2.5f);

    EXPECT_TRUE(GConfig->RemoveKey(Section, "bEnableMouseSmoothing", GInputIni));
    ASSERT_TRUE(GConfig->Flush(true, GInputIni));
    // The removed key is written as a ! line, because leaving it out would let True return from
    // the defaults on the next load. The mappings go out as the resulting value rather than as the
    // earlier minus line.
    EXPECT_EQ(Folder.ReadFile("UserConfig/VertigyroRadoda/Input.ini"),
              "[/Script/Engine.InputSettings]\n"
              "!bEnableMouseSmoothing\n"
              "ActionMappings=(ActionName=\"Fire\",Key=SpaceBar)\n"
              "MouseSensitivity=2.5\n");
    bool bSmoothing = false;
    EXPECT_FALSE(GConfig->GetBool(Section, "bEnableMouseSmoothing", bSmoothing, GInputIni));
    ASSERT_TRUE(GConfig->GetArray(Section, "ActionMappings", Mappings, GInputIni));
    EXPECT_EQ(Mappings.size(), 1u);
}

TEST(ConfigProperties, LoadKeepsDefaultsForMissingAndUnreadableValuesAndSaveWritesAll)
{
    FTemporaryFolder Folder;
    FScopedConfigCache Scoped;
    const std::string Path = Folder.File("GameUserSettings.ini");
    Folder.WriteFile("GameUserSettings.ini", "[Settings]\nResolutionX=1920\nbVSync=sometimes\nGamma=2.2\n"
                                             "PlayerName=\"Ace Pilot\"\n");
    struct FSettings
    {
        int32 ResolutionX = 1280;
        int32 ResolutionY = 720;
        bool bVSync = true;
        float Gamma = 1.0f;
        double FieldOfView = 90.0;
        std::string PlayerName = "Pilot";
    } Settings;
    // Each entry points into Settings, so loading writes straight to the struct and saving reads
    // its current values.
    const FConfigProperty Properties[] = {
        {"ResolutionX", &Settings.ResolutionX}, {"ResolutionY", &Settings.ResolutionY},
        {"bVSync", &Settings.bVSync},           {"Gamma", &Settings.Gamma},
        {"FieldOfView", &Settings.FieldOfView}, {"PlayerName", &Settings.PlayerName},
    };

    FLogCapture Mute(/*bMuteStderr=*/true);
    std::string Error;
    // False reports the unreadable bVSync, yet the other properties are still loaded. Absent keys,
    // such as ResolutionY, keep their value without being named in the error.
    EXPECT_FALSE(LoadConfigProperties("Settings", Path, Properties, &Error));
    EXPECT_EQ(Error, "Unreadable values kept their defaults in [Settings] of " + Path + ": bVSync");
    EXPECT_EQ(Settings.ResolutionX, 1920);
    EXPECT_EQ(Settings.ResolutionY, 720);
    EXPECT_TRUE(Settings.bVSync);
    EXPECT_EQ(Settings.Gamma, 2.2f);
    EXPECT_EQ(Settings.FieldOfView, 90.0);
    EXPECT_EQ(Settings.PlayerName, "Ace Pilot");

    Settings.bVSync = false;
    Settings.FieldOfView = 100.5;
    ASSERT_TRUE(SaveConfigProperties("Settings", Path, Properties));
    // Keys already in the section keep their places; ResolutionY and FieldOfView were missing and
    // follow in table order. Ace Pilot loses its quotes because a space inside a value needs none.
    EXPECT_EQ(Folder.ReadFile("GameUserSettings.ini"), "[Settings]\nResolutionX=1920\nbVSync=False\nGamma=2.2\n"
                                                       "PlayerName=Ace Pilot\nResolutionY=720\nFieldOfView=100.5\n");
}
