#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Name.h"
#include "Core/Strings/Text.h"
#include "Input/Keys/Keys.h"

#include <string_view>
#include <vector>

// One binding as the controls page edits it: an action (scale 1, never with modifiers) or one key
// of an axis with its scale.
struct FVertigyroInputMappingEntry
{
    FName Name;
    bool bIsAxis = false;
    float Scale = 1.0f;
    FKey Key;

    bool operator==(const FVertigyroInputMappingEntry&) const = default;
};

// The edit list: the actions, then the axes, in the input settings' order, without the two engine
// actions (their bindings are never offered and do not survive an apply).
using FVertigyroInputMappingList = std::vector<FVertigyroInputMappingEntry>;

namespace VertigyroInputMappings
{
// Well above the shipped file; a larger one is not read.
inline constexpr int64 MaxDefaultInputBytes = 1024 * 1024;
} // namespace VertigyroInputMappings

// The live bindings; the list keeps its memory.
void CaptureCurrentMappings(FVertigyroInputMappingList& OutMappings);
// The bindings the game shipped with: Config/DefaultInput.ini of the project alone, never the
// player's own file over it. False (the list empty) when the file cannot be read, is larger than
// MaxDefaultInputBytes or gives no usable binding.
bool LoadDefaultMappings(FVertigyroInputMappingList& OutMappings);
// The same from the text of such a file; values that do not import are skipped.
bool ParseDefaultMappings(std::string_view Text, FVertigyroInputMappingList& OutMappings);
// Replaces every mapping of the input settings by the list, rebuilds the key maps once and saves
// them. A failed save is logged; the bindings stay live for the session.
void ApplyMappings(const FVertigyroInputMappingList& Mappings);
FText GetMappingLabel(FName Name, bool bIsAxis, float Scale);
// Another entry holds the same key under a different name; an index outside the list never is.
bool IsMappingInConflict(const FVertigyroInputMappingList& Mappings, int32 Index);
