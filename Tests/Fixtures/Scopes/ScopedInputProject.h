#pragma once

#include "Core/Config/ConfigCacheIni.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <memory>
#include <string>
#include <string_view>

// The input settings over a project and a user folder of the test's own: the project's
// Config/DefaultInput.ini, the user's Input.ini and a fresh GConfig cache for the scope. The usual
// folders, cache, file names and mappings come back afterwards.
class FScopedInputProject
{
public:
    FScopedInputProject();
    ~FScopedInputProject();
    FScopedInputProject(const FScopedInputProject&) = delete;
    FScopedInputProject& operator=(const FScopedInputProject&) = delete;

    std::string DefaultsPath() const { return Folder.File("Project/Config/DefaultInput.ini"); }
    std::string UserFilePath() const { return Folder.File("UserConfig/VertigyroRadoda/Input.ini"); }
    void WriteDefaults(std::string_view Text) const { Folder.WriteFile("Project/Config/DefaultInput.ini", Text); }
    void WriteUserFile(std::string_view Text) const { Folder.WriteFile("UserConfig/VertigyroRadoda/Input.ini", Text); }
    // The user's file as it is on disk now ("" when there is none).
    std::string ReadUserFile() const { return Folder.ReadFile("UserConfig/VertigyroRadoda/Input.ini"); }
    // Reads both files afresh into the input settings.
    UInputSettings& Load();
    UInputSettings& Settings() { return Scoped.Settings; }

private:
    FTemporaryFolder Folder;
    std::unique_ptr<FScopedEnvironmentVariable> ProjectDir;
    std::unique_ptr<FScopedEnvironmentVariable> ConfigHome;
    FScopedInputSettings Scoped;
    FConfigCacheIni Cache;
    FConfigCacheIni* Previous = nullptr;
};
