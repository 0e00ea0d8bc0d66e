/*
 * Answers repeated requests for a sound from memory, so the folder search and the decoding run
 * once per name until the cache is emptied.
 */
#include "Audio/VertigyroDecodedSoundCache.h"

const FVertigyroDecodedWave* FVertigyroDecodedSoundCache::GetDecodedSound(const FVertigyroSoundFolders& Folders,
                                                                          std::string_view Name,
                                                                          bool bPreferLanguageFolder)
{
    const std::string Key = ToLowerAscii(Name);
    const auto Found = Entries.find(Key);
    if (Found != Entries.end())
    {
        return Found->second.IsUsable() ? &Found->second : nullptr;
    }
    // Inserted before either step can fail, so a failed name leaves an unusable entry that the
    // lookup above answers with null.
    FVertigyroDecodedWave& Entry = Entries[Key];
    const std::string Path = ResolveSoundFilePath(Folders, Name, bPreferLanguageFolder);
    if (Path.empty() || !DecodeWaveFile(Path, Entry))
    {
        return nullptr;
    }
    return &Entry;
}
