/*
 * Swaps the global cache and settings path for the test's own; the old path is not saved but
 * worked out again at the end.
 */
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"

FScopedUserSettingsFile::FScopedUserSettingsFile(std::string_view Text)
    : PreviousConfig(GConfig), FilePath(Folder.File("GameUserSettings.ini"))
{
    // Without text no file is made, so readers meet a missing file.
    if (!Text.empty())
    {
        Folder.WriteFile("GameUserSettings.ini", Text);
    }
    GConfig = &Cache;
    GGameUserSettingsIni = FilePath;
}

FScopedUserSettingsFile::~FScopedUserSettingsFile()
{
    GConfig = PreviousConfig;
    InitializeConfigFilenames();
}
