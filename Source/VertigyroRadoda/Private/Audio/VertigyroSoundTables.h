#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <string>
#include <vector>

// The game's sound vocabulary: the numbered sound slots and the voice groups, each naming WAV
// files of the original install's sound folder by their name without extension.

inline constexpr int32 NumVertigyroSoundSlots = 132;
// The slots that voice-group variants are played in, handed out one at a time.
inline constexpr int32 FirstVertigyroVoiceSlot = 113;
inline constexpr int32 LastVertigyroVoiceSlot = 126;

struct FVertigyroSoundSlotDef
{
    const char* Name;
    // Spoken dispatcher and announcer lines look in the language folder first.
    bool bPreferLanguageFolder;
};

struct FVertigyroVoiceGroupDef
{
    int32 Id;
    std::vector<std::string> Variants;
};

// Null outside 0..131.
const FVertigyroSoundSlotDef* FindSoundSlotDef(int32 SlotId);
// The first group with that id, or null.
const FVertigyroVoiceGroupDef* FindVoiceGroupDef(int32 GroupId);
std::span<const FVertigyroVoiceGroupDef> GetVoiceGroupDefs();
