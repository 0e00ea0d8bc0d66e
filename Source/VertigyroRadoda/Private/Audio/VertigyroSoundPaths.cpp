/*
 * Turns a sound name into the path of an existing file by trying each folder and extension in turn
 * and returning the first hit.
 */
#include "Audio/VertigyroSoundPaths.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"

#include <array>

std::string ResolveSoundFilePath(const FVertigyroSoundFolders& Folders, std::string_view Name,
                                 bool bPreferLanguageFolder)
{
    if (Folders.SoundFolder.empty() || Name.empty())
    {
        return {};
    }
    std::string FileName(Name);
    // The name is known not to be empty, so back() is valid. Only the last character changes:
    // "trbnc_" is looked for as "trbnc#.WAV", while an underscore elsewhere stays.
    if (FileName.back() == '_')
    {
        FileName.back() = '#';
    }
    const std::string LanguageFolder = FPaths::Combine(Folders.SoundFolder, Folders.LanguageFolder);
    const std::string PeopleFolder = FPaths::Combine(Folders.SoundFolder, "people");
    // Pointers spare copying the folder strings; what they point to outlives the loop.
    const std::array<const std::string*, 3> Order =
        bPreferLanguageFolder ? std::array<const std::string*, 3>{&LanguageFolder, &Folders.SoundFolder, &PeopleFolder}
                              : std::array<const std::string*, 3>{&Folders.SoundFolder, &LanguageFolder, &PeopleFolder};
    const IFileManager& FileManager = IFileManager::Get();
    for (const std::string* Folder : Order)
    {
        for (const char* Extension : {".WAV", ".wav"})
        {
            const std::string Candidate = FPaths::Combine(*Folder, FileName + Extension);
            if (FileManager.FileExists(Candidate))
            {
                return FileManager.ResolvePath(Candidate);
            }
        }
    }
    return {};
}
