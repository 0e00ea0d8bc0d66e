#pragma once

// The ini files the game reads and writes, loaded on first use and kept in memory until flushed.
//
//   int32 Width = 1280;
//   GConfig->GetInt("/Script/Engine.GameUserSettings", "ResolutionSizeX", Width, GGameUserSettingsIni);
//   GConfig->SetInt("/Script/Engine.GameUserSettings", "ResolutionSizeX", 1920, GGameUserSettingsIni);
//   GConfig->Flush(false, GGameUserSettingsIni);
//
// A file may be layered over a defaults file (the user's Input.ini over Config/DefaultInput.ini):
// loading reads the defaults first and applies the user file on top with the usual +/-/!/.
// rules; writing saves the whole merged result to the user file.

#include "Core/Config/ConfigFile.h"
#include "Core/CoreTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FConfigCacheIni
{
public:
    constexpr FConfigCacheIni() = default;

    FConfigCacheIni(const FConfigCacheIni&) = delete;
    FConfigCacheIni& operator=(const FConfigCacheIni&) = delete;

    // The cached file, loading it on first use. A missing file is an empty one (and is created by
    // the first flush after a change). nullptr only for an empty filename.
    FConfigFile* Find(const std::string& Filename);
    // Reads the file (and its defaults) from disk again, dropping unsaved changes.
    FConfigFile* LoadFile(const std::string& Filename);
    // Drops the cached copy without writing it.
    void UnloadFile(const std::string& Filename);
    // Drops every cached copy and every layering.
    void Clear();

    // From the next load of Filename, DefaultsFilename is read beneath it.
    void SetDefaultsFile(const std::string& Filename, const std::string& DefaultsFilename);

    // Writes dirty files (all, or just Filename) atomically and clears their dirty flag. With
    // bRemoveFromCache the written files leave the cache. Returns false when a write failed, with
    // the failures (each quoting its path) in OutError; a file that failed stays cached and dirty.
    bool Flush(bool bRemoveFromCache, const std::string& Filename = std::string(), std::string* OutError = nullptr);

    bool GetString(const std::string& Section, const std::string& Key, std::string& OutValue,
                   const std::string& Filename);
    bool GetInt(const std::string& Section, const std::string& Key, int32& OutValue, const std::string& Filename);
    bool GetFloat(const std::string& Section, const std::string& Key, float& OutValue, const std::string& Filename);
    bool GetDouble(const std::string& Section, const std::string& Key, double& OutValue, const std::string& Filename);
    bool GetBool(const std::string& Section, const std::string& Key, bool& OutValue, const std::string& Filename);
    bool GetArray(const std::string& Section, const std::string& Key, std::vector<std::string>& OutValues,
                  const std::string& Filename);

    void SetString(const std::string& Section, const std::string& Key, std::string_view Value,
                   const std::string& Filename);
    void SetInt(const std::string& Section, const std::string& Key, int32 Value, const std::string& Filename);
    void SetFloat(const std::string& Section, const std::string& Key, float Value, const std::string& Filename);
    void SetDouble(const std::string& Section, const std::string& Key, double Value, const std::string& Filename);
    void SetBool(const std::string& Section, const std::string& Key, bool bValue, const std::string& Filename);
    void SetArray(const std::string& Section, const std::string& Key, const std::vector<std::string>& Values,
                  const std::string& Filename);

    bool RemoveKey(const std::string& Section, const std::string& Key, const std::string& Filename);
    void EmptySection(const std::string& Section, const std::string& Filename);
    bool DoesSectionExist(const std::string& Section, const std::string& Filename);
    bool GetSectionNames(const std::string& Filename, std::vector<std::string>& OutSectionNames);
    // The section's keys and values in order, values unquoted; false when there is no such section.
    bool GetSection(const std::string& Section, std::vector<std::pair<std::string, std::string>>& OutPairs,
                    const std::string& Filename);

private:
    struct FCachedFile
    {
        std::string Filename;
        FConfigFile File;
        // The defaults as read at load, for writing the keys the user removed.
        std::unique_ptr<FConfigFile> Defaults;
    };

    FCachedFile* FindCached(const std::string& Filename);
    void ReadFromDisk(FCachedFile& Cached) const;
    std::string FindDefaultsFile(const std::string& Filename) const;

    std::vector<std::unique_ptr<FCachedFile>> Files;
    std::vector<std::pair<std::string, std::string>> DefaultsFiles;
};

// Always valid, even from static initialisers; tests may point it at their own cache.
extern FConfigCacheIni* GConfig;

// The well-known files: Config/DefaultGame.ini and Config/DefaultEngine.ini under the project's
// Config folder; Input.ini (over Config/DefaultInput.ini) and GameUserSettings.ini (over
// Config/DefaultGameUserSettings.ini, when present) in the user's config folder.
extern std::string GGameIni;
extern std::string GEngineIni;
extern std::string GInputIni;
extern std::string GGameUserSettingsIni;

// Computes the names above from FPaths and registers the layering in GConfig. Runs at start-up;
// call again after changing the project or user folders (tests do).
void InitializeConfigFilenames();
