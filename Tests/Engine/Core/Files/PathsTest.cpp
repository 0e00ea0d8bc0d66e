/*
 * Checks how FPaths splits, joins and collapses path text, and how it picks the project, saved and
 * config folders. The text checks compare strings and touch no files, while the rest depend on
 * process-wide state: the working directory and environment variables. FScopedEnvironmentVariable
 * objects hold the variables for a scope, and inner ones override outer ones until their block
 * ends. The working directory has no such guard and is put back by hand.
 */
#include "Core/Files/Paths.h"

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(Paths, SplitsAndJoinsPathText)
{
    EXPECT_EQ(FPaths::Combine("a", "b", "c.txt"), "a/b/c.txt");
    // Slashes on both sides of a joint merge into one.
    EXPECT_EQ(FPaths::Combine("a/", "/b/", "c"), "a/b/c");
    // Empty parts are skipped and add no separator.
    EXPECT_EQ(FPaths::Combine("", "b", "", "c"), "b/c");
    EXPECT_EQ(FPaths::Combine("/root", std::string("x")), "/root/x");
    EXPECT_EQ(FPaths::Combine("a"), "a");

    struct FCase
    {
        const char* Path;
        const char* Clean;
        const char* Base;
        const char* BaseKeepingPath;
        const char* Extension;
        const char* Folder;
    };
    // The extension starts at the last dot after the last separator, so the dot in dir.v2 does not
    // count and c.tar.gz yields gz. A name that begins with its sole dot is all extension, leaving
    // an empty base. Separators in the returned text stay as the caller wrote them, and the folder
    // of a file at the root is "/".
    const FCase Cases[] = {
        {"/x/cities/Alpha.UX2", "Alpha.UX2", "Alpha", "/x/cities/Alpha", "UX2", "/x/cities"},
        {"a\\b\\c.tar.gz", "c.tar.gz", "c.tar", "a\\b\\c.tar", "gz", "a\\b"},
        {"dir.v2/readme", "readme", "readme", "dir.v2/readme", "", "dir.v2"},
        {"/c.txt", "c.txt", "c", "/c", "txt", "/"},
        {"name", "name", "name", "name", "", ""},
        {"folder/", "", "", "folder/", "", "folder"},
        {".hidden", ".hidden", "", "", "hidden", ""},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FPaths::GetCleanFilename(Case.Path), Case.Clean) << Case.Path;
        EXPECT_EQ(FPaths::GetBaseFilename(Case.Path), Case.Base) << Case.Path;
        EXPECT_EQ(FPaths::GetBaseFilename(Case.Path, false), Case.BaseKeepingPath) << Case.Path;
        EXPECT_EQ(FPaths::GetExtension(Case.Path), Case.Extension) << Case.Path;
        EXPECT_EQ(FPaths::GetPath(Case.Path), Case.Folder) << Case.Path;
    }
    EXPECT_EQ(FPaths::GetExtension("a/b.wav", true), ".wav");

    EXPECT_EQ(FPaths::ChangeExtension("a/b.txt", "ini"), "a/b.ini");
    EXPECT_EQ(FPaths::ChangeExtension("a/b.txt", ".ini"), "a/b.ini");
    EXPECT_EQ(FPaths::ChangeExtension("a/b.txt", ""), "a/b");
    // ChangeExtension replaces an existing extension and adds none, so this path is unchanged;
    // SetExtension appends one.
    EXPECT_EQ(FPaths::ChangeExtension("a.d/b", "ini"), "a.d/b");
    EXPECT_EQ(FPaths::SetExtension("a.d/b", "ini"), "a.d/b.ini");

    EXPECT_EQ(FPaths::NormalizeFilename("C:\\Game\\GEO\\x.qrl"), "C:/Game/GEO/x.qrl");
    EXPECT_EQ(FPaths::NormalizeDirectoryName("a\\b\\"), "a/b");
    // The root keeps its slash, since removing it would leave an empty path.
    EXPECT_EQ(FPaths::NormalizeDirectoryName("/"), "/");
    EXPECT_TRUE(FPaths::IsRelative("a/b"));
    EXPECT_TRUE(FPaths::IsRelative(""));
    EXPECT_FALSE(FPaths::IsRelative("/a"));
    EXPECT_FALSE(FPaths::IsRelative("\\a"));
}

TEST(Paths, CollapsesRelativeComponents)
{
    // The dot is dropped and ".." cancels y, leaving x and z below the base.
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base/dir", "x/./y/../z"), "/base/dir/x/z");
    // The first ".." removes base and the other two have nothing left to remove, so they stop at
    // the root.
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base", "../../../up"), "/up");
    // An absolute path ignores the base. The double slash collapses but the trailing one is kept.
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base", "/abs//p/"), "/abs/p/");
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base", "sub\\.."), "/base");

    const FTemporaryFolder Folder;
    // Must be read before chdir, because the one-argument form resolves against the current
    // working directory.
    const std::string Previous = FPaths::ConvertRelativePathToFull(".");
    ASSERT_EQ(chdir(Folder.Path().c_str()), 0);
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("a/../b"), Folder.File("b"));
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("/abs//p/../q"), "/abs/q");
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("\\abs\\q"), "/abs/q");
    // The working directory belongs to the whole process, so later tests would otherwise run from
    // the temporary folder.
    ASSERT_EQ(chdir(Previous.c_str()), 0);

    // The two ".." cancel b and then a, and the single dot is dropped, which leaves c/d.
    std::string Path = "a/b/../../c/./d";
    EXPECT_TRUE(FPaths::CollapseRelativeDirectories(Path));
    EXPECT_EQ(Path, "c/d");
    // The second ".." has no component left to cancel, so the call fails and leaves the text
    // untouched.
    Path = "a/../../c";
    EXPECT_FALSE(FPaths::CollapseRelativeDirectories(Path));
    EXPECT_EQ(Path, "a/../../c");
}

TEST(Paths, WellKnownFoldersFollowTheEnvironment)
{
    // Given without a trailing slash, while the saved folder below has one; both results must end
    // in exactly one.
    const FScopedEnvironmentVariable Project("VERTIGYRO_PROJECT_DIR", "/opt/game");
    const FScopedEnvironmentVariable Saved("VERTIGYRO_SAVED_DIR", "/var/saves/");
    const FScopedEnvironmentVariable ConfigHome("XDG_CONFIG_HOME", "/home/p/cfg");
    EXPECT_EQ(FPaths::ProjectDir(), "/opt/game/");
    EXPECT_EQ(FPaths::ProjectContentDir(), "/opt/game/Content/");
    EXPECT_EQ(FPaths::ProjectConfigDir(), "/opt/game/Config/");
    EXPECT_EQ(FPaths::ProjectSavedDir(), "/var/saves/");
    EXPECT_EQ(FPaths::ProjectUserConfigDir(), "/home/p/cfg/VertigyroRadoda/");

    {
        // An empty optional unsets the variable for this block, so the saved folder comes from
        // XDG_DATA_HOME instead.
        const FScopedEnvironmentVariable NoSaved("VERTIGYRO_SAVED_DIR", std::nullopt);
        const FScopedEnvironmentVariable DataHome("XDG_DATA_HOME", "/home/p/data/");
        EXPECT_EQ(FPaths::ProjectSavedDir(), "/home/p/data/VertigyroRadoda/Saved/");
    }
    {
        // Unset or relative XDG values fall back to the home folder.
        const FScopedEnvironmentVariable NoSaved("VERTIGYRO_SAVED_DIR", std::nullopt);
        const FScopedEnvironmentVariable DataHome("XDG_DATA_HOME", std::nullopt);
        const FScopedEnvironmentVariable RelativeConfig("XDG_CONFIG_HOME", "relative/cfg");
        // A fixed home folder keeps the expected paths independent of the account running the
        // tests.
        const FScopedEnvironmentVariable Home("HOME", "/home/q");
        EXPECT_EQ(FPaths::ProjectSavedDir(), "/home/q/.local/share/VertigyroRadoda/Saved/");
        EXPECT_EQ(FPaths::ProjectUserConfigDir(), "/home/q/.config/VertigyroRadoda/");
    }
    // The outer value is back, which also shows that the folder is worked out again on later calls
    // rather than remembered from the first.
    EXPECT_EQ(FPaths::ProjectSavedDir(), "/var/saves/");
}

TEST(Paths, ProjectDirFallsBackToAFolderThatExists)
{
    // Without the variable the folder depends on where the tests run, so the checks below cover
    // its properties and not its exact text.
    const FScopedEnvironmentVariable Project("VERTIGYRO_PROJECT_DIR", std::nullopt);
    const std::string Found = FPaths::ProjectDir();
    // Has to stop the test on failure, because calling back() on an empty string is undefined.
    ASSERT_FALSE(Found.empty());
    EXPECT_EQ(Found.back(), '/');
    EXPECT_TRUE(FPaths::DirectoryExists(Found));
}
