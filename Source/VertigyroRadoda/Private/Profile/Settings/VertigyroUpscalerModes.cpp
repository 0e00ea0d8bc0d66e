/*
 * Converts graphics options to plug-in mode numbers and back, without any state. The upscaler
 * quality differs from its mode by a fixed offset, while the frame generation multiples go through
 * one table searched in both directions, so the two directions agree.
 */
#include "Profile/Settings/VertigyroUpscalerModes.h"

#include <array>

namespace
{
struct FFrameGenMultipleValue
{
    int32 Multiple;
    int32 PluginValue;
};

// Multiple 2 comes first: it is also the plug-in mode for a multiple it does not know.
constexpr std::array<FFrameGenMultipleValue, 5> FrameGenMultipleValues{{
    {2, 17},
    {3, 23},
    {4, 31},
    {5, 37},
    {6, 41},
}};

constexpr int32 FrameGenAutoPluginMode = 251;
constexpr int32 DlssFirstPluginMode = 1;
constexpr int32 DlssLastPluginMode = 7;
} // namespace

int32 GetDlssPluginMode(EVertigyroDlssQuality Quality)
{
    // Relies on the enumerators running from 0 in plug-in order; reordering them changes the mode
    // sent.
    return static_cast<int32>(Quality) + DlssFirstPluginMode;
}

std::optional<EVertigyroDlssQuality> GetDlssQualityFromPluginMode(int32 PluginMode)
{
    // Tested before the cast: mode 0 would otherwise turn into -1, which is no enumerator.
    if (PluginMode < DlssFirstPluginMode || PluginMode > DlssLastPluginMode)
    {
        return std::nullopt;
    }
    return static_cast<EVertigyroDlssQuality>(PluginMode - DlssFirstPluginMode);
}

int32 GetFrameGenPluginMode(EVertigyroFrameGenMode Mode, int32 Multiple)
{
    switch (Mode)
    {
    case EVertigyroFrameGenMode::Auto:
        return FrameGenAutoPluginMode;
    case EVertigyroFrameGenMode::Off:
        return 0;
    // The multiple matters only here; Auto and Off have returned without reading it.
    default:
        break;
    }
    for (const FFrameGenMultipleValue& Value : FrameGenMultipleValues)
    {
        if (Value.Multiple == Multiple)
        {
            return Value.PluginValue;
        }
    }
    // A multiple of 7, for example, gives 17.
    return FrameGenMultipleValues.front().PluginValue;
}

std::optional<int32> GetFrameGenMultipleFromPluginValue(int32 PluginValue)
{
    for (const FFrameGenMultipleValue& Value : FrameGenMultipleValues)
    {
        if (Value.PluginValue == PluginValue)
        {
            return Value.Multiple;
        }
    }
    // The Auto mode 251 and the Off mode 0 also end here, as neither is in the table.
    return std::nullopt;
}

int32 GetReflexPluginMode(EVertigyroReflexMode Mode)
{
    switch (Mode)
    {
    case EVertigyroReflexMode::On:
        return 1;
    case EVertigyroReflexMode::OnBoost:
        return 3;
    default:
        return 0;
    }
}
