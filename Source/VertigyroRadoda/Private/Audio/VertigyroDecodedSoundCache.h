#pragma once

#include "Audio/VertigyroSoundPaths.h"
#include "Core/Strings/CaseRules.h"
#include "OriginalData/Sound/WaveFile.h"

#include <string>
#include <string_view>
#include <unordered_map>

// The decoded sounds of one world, keyed by the requested name ignoring case. A name that could
// not be found or decoded stays as an empty entry and is never tried again; the first request of
// a name decides which folder's file it keeps.
class FVertigyroDecodedSoundCache
{
public:
    // Null when the name cannot be resolved or decoded, now or earlier. The pointer stays valid
    // until Empty.
    const FVertigyroDecodedWave* GetDecodedSound(const FVertigyroSoundFolders& Folders, std::string_view Name,
                                                 bool bPreferLanguageFolder);
    void Empty() { Entries.clear(); }
    int32 Num() const { return static_cast<int32>(Entries.size()); }

private:
    std::unordered_map<std::string, FVertigyroDecodedWave, FCaseFoldHash, FCaseFoldEqual> Entries;
};
