#pragma once

#include "Core/Config/ConfigCacheIni.h"

// The user settings file in a cache of the test's own, back to the usual one afterwards.
class FScopedUserSettingsFile
{
public:
    FScopedUserSettingsFile() : Previous(GConfig) { GConfig = &Cache; }
    ~FScopedUserSettingsFile()
    {
        GConfig = Previous;
        InitializeConfigFilenames();
    }
    FScopedUserSettingsFile(const FScopedUserSettingsFile&) = delete;
    FScopedUserSettingsFile& operator=(const FScopedUserSettingsFile&) = delete;

private:
    FConfigCacheIni Cache;
    FConfigCacheIni* Previous;
};
