/*
 * Points the folder variables and GConfig at the test's own places, then has the file names worked
 * out again.
 */
#include "Fixtures/Scopes/ScopedInputProject.h"

FScopedInputProject::FScopedInputProject()
    : ProjectDir(std::make_unique<FScopedEnvironmentVariable>("VERTIGYRO_PROJECT_DIR", Folder.File("Project"))),
      ConfigHome(std::make_unique<FScopedEnvironmentVariable>("XDG_CONFIG_HOME", Folder.File("UserConfig"))),
      Previous(GConfig)
{
    GConfig = &Cache;
    InitializeConfigFilenames();
}

FScopedInputProject::~FScopedInputProject()
{
    GConfig = Previous;
    // Both variables go back before the file names are worked out, as those depend on the
    // environment.
    ConfigHome.reset();
    ProjectDir.reset();
    InitializeConfigFilenames();
}

UInputSettings& FScopedInputProject::Load()
{
    // Drops values cached by an earlier load, which would hide a file written since.
    Cache.Clear();
    InitializeConfigFilenames();
    Scoped.Settings.LoadFromConfig();
    return Scoped.Settings;
}
