#pragma once

#include "Core/CoreTypes.h"
#include "Profile/Settings/VertigyroSettingsTypes.h"

#include <optional>

// The translation between the graphics options and the mode numbers of the vendor plug-ins.

// Auto -> 1 .. UltraPerformance -> 7.
int32 GetDlssPluginMode(EVertigyroDlssQuality Quality);
// Plug-in modes 1..7; none for any other.
std::optional<EVertigyroDlssQuality> GetDlssQualityFromPluginMode(int32 PluginMode);

// Auto -> 251, Off -> 0, On -> the plug-in value of the multiple (2x for any unknown multiple).
int32 GetFrameGenPluginMode(EVertigyroFrameGenMode Mode, int32 Multiple);
// 17, 23, 31, 37, 41 -> 2..6; none for any other.
std::optional<int32> GetFrameGenMultipleFromPluginValue(int32 PluginValue);

// On -> 1, OnBoost -> 3, otherwise 0.
int32 GetReflexPluginMode(EVertigyroReflexMode Mode);
