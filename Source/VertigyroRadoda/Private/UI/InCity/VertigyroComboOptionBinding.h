#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Text.h"

#include <functional>

// One combo row of the options screen by its callbacks, each reading or writing the live setting
// anew on every call.
struct FVertigyroComboOptionBinding
{
    // Index of the choice the live setting holds.
    std::function<int32()> GetCurrentIndex;
    // Applies the choice at an index; an index outside the list changes nothing.
    std::function<void(int32)> SetIndex;
    std::function<int32()> GetCount;
    // Empty text for an index out of range.
    std::function<FText(int32)> GetLabel;
    // Empty: the row is always enabled.
    std::function<bool()> IsEnabled;
};
