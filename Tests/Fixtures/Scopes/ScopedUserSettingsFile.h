#pragma once

#include "Core/Config/ConfigCacheIni.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <string>
#include <string_view>

// A user settings file of the test's own: GConfig and GGameUserSettingsIni point at a fresh cache
// and a file in a temporary folder for the scope, so tests neither see nor leave values behind.
// Afterwards the usual cache and the configuration file names (from the environment) come back.
class FScopedUserSettingsFile
{
public:
    // Text, when given, is the file's content before anything reads it.
    explicit FScopedUserSettingsFile(std::string_view Text = {});
    ~FScopedUserSettingsFile();
    FScopedUserSettingsFile(const FScopedUserSettingsFile&) = delete;
    FScopedUserSettingsFile& operator=(const FScopedUserSettingsFile&) = delete;

    const std::string& Path() const { return FilePath; }
    // The file as it is on disk now.
    std::string ReadFile() const { return Folder.ReadFile("GameUserSettings.ini"); }

private:
    FTemporaryFolder Folder;
    FConfigCacheIni Cache;
    FConfigCacheIni* PreviousConfig;
    std::string FilePath;
};
