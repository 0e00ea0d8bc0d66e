#pragma once

#include "Core/CoreTypes.h"

#include <string_view>

struct FTweakSection;

// The original tuning files lay a section out as numbered controls: control i has the keys
// "Ctrl<i>_Label" and "Ctrl<i>_Value". Values are looked up by the start of their label.

enum class ETweakControlScan : uint8
{
    // The first matching label decides; a value that is no number finds nothing.
    FirstMatchingLabel,
    // A matching label whose value is no number is passed over and the scan goes on.
    FirstReadableValue,
};

// Scans controls 0..ControlCount-1 in order for a non-empty label that starts with LabelPrefix
// (ignoring case) and reads its value as a number. OutValue is untouched when nothing is found.
bool FindTweakControlValue(const FTweakSection& Section, std::string_view LabelPrefix, int32 ControlCount,
                           ETweakControlScan Scan, float& OutValue);
