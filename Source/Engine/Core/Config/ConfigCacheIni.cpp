/*
 * Keeps config files in memory by filename and answers reads and writes from those copies. The
 * accessors go through Find, which loads a file on first use and keeps an entry even if nothing
 * could be read. Setters change only the copy in memory; Flush is what writes changed files to
 * disk. A file can have a defaults file beneath it: loading applies the defaults first and the
 * file's own text over them, and saving hands the defaults to the writer. A layer must therefore
 * be registered before its file is first loaded.
 */
#include "Core/Config/ConfigCacheIni.h"

#include "Core/Config/ConfigValueParsing.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogConfig, Log, All);

namespace
{
// Constant-initialised, so GConfig is usable before any dynamic initialiser has run.
constinit FConfigCacheIni GDefaultConfigCache;

// A missing file is normal and passes silently, while one that exists but cannot be read is
// logged. Either way false means OutText is not to be used.
bool LoadConfigText(const std::string& Filename, std::string& OutText)
{
    if (!FPaths::FileExists(Filename))
    {
        return false;
    }
    std::string Error;
    if (!FFileHelper::LoadFileToString(OutText, Filename, &Error))
    {
        UE_LOG(LogConfig, Warning, "Config file read as empty: %s", Error.c_str());
        return false;
    }
    return true;
}
} // namespace

FConfigCacheIni* GConfig = &GDefaultConfigCache;

std::string GGameIni;
std::string GEngineIni;
std::string GInputIni;
std::string GGameUserSettingsIni;

// Only the input and user settings files get a layer: the user's copy on top, the project's
// defaults beneath. Clear drops these registrations, and calling this again restores them.
void InitializeConfigFilenames()
{
    const std::string ConfigDir = FPaths::ProjectConfigDir();
    const std::string UserConfigDir = FPaths::ProjectUserConfigDir();
    GGameIni = FPaths::Combine(ConfigDir, "DefaultGame.ini");
    GEngineIni = FPaths::Combine(ConfigDir, "DefaultEngine.ini");
    GInputIni = FPaths::Combine(UserConfigDir, "Input.ini");
    GGameUserSettingsIni = FPaths::Combine(UserConfigDir, "GameUserSettings.ini");
    GConfig->SetDefaultsFile(GInputIni, FPaths::Combine(ConfigDir, "DefaultInput.ini"));
    GConfig->SetDefaultsFile(GGameUserSettingsIni, FPaths::Combine(ConfigDir, "DefaultGameUserSettings.ini"));
}

namespace
{
// Dynamic initialisers within one source file run in order of definition, so the filename strings
// above are constructed by now. Those in other source files may run earlier and must not rely on
// the names.
[[maybe_unused]] const bool bConfigFilenamesInitialized = []
{
    InitializeConfigFilenames();
    return true;
}();
} // namespace

// Names are compared as exact text, so two spellings of one path become two separate entries.
FConfigCacheIni::FCachedFile* FConfigCacheIni::FindCached(const std::string& Filename)
{
    for (const std::unique_ptr<FCachedFile>& Cached : Files)
    {
        if (Cached->Filename == Filename)
        {
            return Cached.get();
        }
    }
    return nullptr;
}

std::string FConfigCacheIni::FindDefaultsFile(const std::string& Filename) const
{
    for (const auto& [Layered, Defaults] : DefaultsFiles)
    {
        if (Layered == Filename)
        {
            return Defaults;
        }
    }
    // An empty name tells ReadFromDisk that no layer is registered.
    return {};
}

// Rebuilds the entry in place from disk, discarding any unsaved changes it held.
void FConfigCacheIni::ReadFromDisk(FCachedFile& Cached) const
{
    Cached.File = FConfigFile();
    Cached.Defaults.reset();
    std::string Text;
    const std::string DefaultsFilename = FindDefaultsFile(Cached.Filename);
    if (!DefaultsFilename.empty())
    {
        // Created before the read is tried, so a null Defaults means no layer is registered, not
        // that the defaults file is missing.
        Cached.Defaults = std::make_unique<FConfigFile>();
        if (LoadConfigText(DefaultsFilename, Text))
        {
            Cached.Defaults->ProcessInputFileContents(Text);
            // The same text goes in twice: once as an untouched copy for Flush to hand to the
            // writer, once as the base the user's file is applied over.
            Cached.File.ProcessInputFileContents(Text);
        }
    }
    if (LoadConfigText(Cached.Filename, Text))
    {
        Cached.File.ProcessInputFileContents(Text);
    }
    // Contents just read leave nothing for Flush to write.
    Cached.File.bDirty = false;
}

// Null only for an empty filename; a file missing on disk still gets an entry, which can be filled
// and later written. Entries are held by pointer, so the result stays valid while Files grows,
// until the entry is unloaded, cleared or flushed out of the cache.
FConfigFile* FConfigCacheIni::Find(const std::string& Filename)
{
    if (Filename.empty())
    {
        return nullptr;
    }
    if (FCachedFile* Cached = FindCached(Filename))
    {
        return &Cached->File;
    }
    auto Cached = std::make_unique<FCachedFile>();
    Cached->Filename = Filename;
    ReadFromDisk(*Cached);
    Files.push_back(std::move(Cached));
    return &Files.back()->File;
}

// Unlike Find, this reads a cached file again and loses its unsaved changes. The object is
// refilled in place, so earlier pointers to it remain valid.
FConfigFile* FConfigCacheIni::LoadFile(const std::string& Filename)
{
    FCachedFile* Cached = FindCached(Filename);
    if (!Cached)
    {
        return Find(Filename);
    }
    ReadFromDisk(*Cached);
    return &Cached->File;
}

// Drops the entry without writing it, so unsaved changes are lost unless Flush ran first. The next
// access reads the disk again.
void FConfigCacheIni::UnloadFile(const std::string& Filename)
{
    std::erase_if(Files, [&](const std::unique_ptr<FCachedFile>& Cached) { return Cached->Filename == Filename; });
}

// The layers go as well: files loaded after this have no defaults until SetDefaultsFile is called
// again.
void FConfigCacheIni::Clear()
{
    Files.clear();
    DefaultsFiles.clear();
}

// Holds one layer per filename, a later call replacing the earlier one. A file already cached is
// not touched and picks up the change when LoadFile reads it again.
void FConfigCacheIni::SetDefaultsFile(const std::string& Filename, const std::string& DefaultsFilename)
{
    for (auto& [Layered, Defaults] : DefaultsFiles)
    {
        if (Layered == Filename)
        {
            Defaults = DefaultsFilename;
            return;
        }
    }
    DefaultsFiles.emplace_back(Filename, DefaultsFilename);
}

// An empty Filename means every cached file. One failure does not stop the rest; the result is
// false and the messages are joined by line breaks. A name that is not cached writes nothing and
// returns true.
bool FConfigCacheIni::Flush(bool bRemoveFromCache, const std::string& Filename, std::string* OutError)
{
    bool bAllWritten = true;
    std::string Errors;
    for (auto Iterator = Files.begin(); Iterator != Files.end();)
    {
        FCachedFile& Cached = **Iterator;
        if (!Filename.empty() && Cached.Filename != Filename)
        {
            ++Iterator;
            continue;
        }
        bool bWritten = true;
        if (Cached.File.bDirty)
        {
            std::string Error;
            bWritten = FFileHelper::SaveStringToFile(Cached.File.WriteToString(Cached.Defaults.get()), Cached.Filename,
                                                     &Error);
            if (bWritten)
            {
                // Cleared only after a successful write, so a file that failed is tried again by
                // the next Flush.
                Cached.File.bDirty = false;
            }
            else
            {
                UE_LOG(LogConfig, Error, "Config file not written: %s", Error.c_str());
                Errors += Errors.empty() ? Error : "\n" + Error;
                bAllWritten = false;
            }
        }
        // A file that could not be written stays cached, since removing it would lose its changes.
        // Unchanged files count as written and are removed.
        if (bRemoveFromCache && bWritten)
        {
            // Erasing yields the next position, so the iterator must not be advanced as well.
            Iterator = Files.erase(Iterator);
        }
        else
        {
            ++Iterator;
        }
    }
    // Set on success too, to an empty string.
    if (OutError)
    {
        *OutError = Errors;
    }
    return bAllWritten;
}

// As in the scalar getters below, the first read of a file may go to disk, and an empty filename
// returns false with OutValue untouched.
bool FConfigCacheIni::GetString(const std::string& Section, const std::string& Key, std::string& OutValue,
                                const std::string& Filename)
{
    const FConfigFile* File = Find(Filename);
    return File && File->GetString(Section, Key, OutValue);
}

bool FConfigCacheIni::GetInt(const std::string& Section, const std::string& Key, int32& OutValue,
                             const std::string& Filename)
{
    const FConfigFile* File = Find(Filename);
    return File && File->GetInt(Section, Key, OutValue);
}

bool FConfigCacheIni::GetFloat(const std::string& Section, const std::string& Key, float& OutValue,
                               const std::string& Filename)
{
    const FConfigFile* File = Find(Filename);
    return File && File->GetFloat(Section, Key, OutValue);
}

bool FConfigCacheIni::GetDouble(const std::string& Section, const std::string& Key, double& OutValue,
                                const std::string& Filename)
{
    const FConfigFile* File = Find(Filename);
    return File && File->GetDouble(Section, Key, OutValue);
}

bool FConfigCacheIni::GetBool(const std::string& Section, const std::string& Key, bool& OutValue,
                              const std::string& Filename)
{
    const FConfigFile* File = Find(Filename);
    return File && File->GetBool(Section, Key, OutValue);
}

bool FConfigCacheIni::GetArray(const std::string& Section, const std::string& Key, std::vector<std::string>& OutValues,
                               const std::string& Filename)
{
    const FConfigFile* File = Find(Filename);
    if (!File)
    {
        // Unlike the scalar getters, this empties the output when there is no file.
        OutValues.clear();
        return false;
    }
    return File->GetArray(Section, Key, OutValues);
}

// As with the other setters, the change stays in memory until Flush, and an empty filename drops
// the value without any report.
void FConfigCacheIni::SetString(const std::string& Section, const std::string& Key, std::string_view Value,
                                const std::string& Filename)
{
    if (FConfigFile* File = Find(Filename))
    {
        File->SetString(Section, Key, Value);
    }
}

void FConfigCacheIni::SetInt(const std::string& Section, const std::string& Key, int32 Value,
                             const std::string& Filename)
{
    if (FConfigFile* File = Find(Filename))
    {
        File->SetInt(Section, Key, Value);
    }
}

void FConfigCacheIni::SetFloat(const std::string& Section, const std::string& Key, float Value,
                               const std::string& Filename)
{
    if (FConfigFile* File = Find(Filename))
    {
        File->SetFloat(Section, Key, Value);
    }
}

void FConfigCacheIni::SetDouble(const std::string& Section, const std::string& Key, double Value,
                                const std::string& Filename)
{
    if (FConfigFile* File = Find(Filename))
    {
        File->SetDouble(Section, Key, Value);
    }
}

void FConfigCacheIni::SetBool(const std::string& Section, const std::string& Key, bool bValue,
                              const std::string& Filename)
{
    if (FConfigFile* File = Find(Filename))
    {
        File->SetBool(Section, Key, bValue);
    }
}

void FConfigCacheIni::SetArray(const std::string& Section, const std::string& Key,
                               const std::vector<std::string>& Values, const std::string& Filename)
{
    if (FConfigFile* File = Find(Filename))
    {
        File->SetArray(Section, Key, Values);
    }
}

bool FConfigCacheIni::RemoveKey(const std::string& Section, const std::string& Key, const std::string& Filename)
{
    FConfigFile* File = Find(Filename);
    return File && File->RemoveKey(Section, Key);
}

void FConfigCacheIni::EmptySection(const std::string& Section, const std::string& Filename)
{
    if (FConfigFile* File = Find(Filename))
    {
        File->EmptySection(Section);
    }
}

// Even this question loads the file and leaves it in the cache.
bool FConfigCacheIni::DoesSectionExist(const std::string& Section, const std::string& Filename)
{
    const FConfigFile* File = Find(Filename);
    return File && File->DoesSectionExist(Section);
}

bool FConfigCacheIni::GetSectionNames(const std::string& Filename, std::vector<std::string>& OutSectionNames)
{
    const FConfigFile* File = Find(Filename);
    OutSectionNames = File ? File->GetSectionNames() : std::vector<std::string>();
    // True says only that the filename was not empty; a file missing on disk also gives true.
    return File != nullptr;
}

bool FConfigCacheIni::GetSection(const std::string& Section, std::vector<std::pair<std::string, std::string>>& OutPairs,
                                 const std::string& Filename)
{
    // Cleared before the lookup, so a false result never leaves pairs from an earlier call.
    OutPairs.clear();
    const FConfigFile* File = Find(Filename);
    const FConfigSection* Found = File ? File->FindSection(Section) : nullptr;
    if (!Found)
    {
        return false;
    }
    for (const FConfigPair& Pair : Found->GetPairs())
    {
        // Values pass through UnquoteConfigValue, so callers do not receive the stored text as it
        // stands. Pairs keep their stored order, and a repeated key is not merged.
        OutPairs.emplace_back(Pair.Key, UnquoteConfigValue(Pair.Value));
    }
    return true;
}
