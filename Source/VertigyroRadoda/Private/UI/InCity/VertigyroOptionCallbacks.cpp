/*
 * Turns numbers and percentages into text for the option rows and applies the live settings.
 */
#include "UI/InCity/VertigyroOptionCallbacks.h"

#include <cmath>

#define LOCTEXT_NAMESPACE "VertigyroGraphicsSettings"

FText RoundedNumberText(float Value)
{
    // Widened to double first; -2.5 gives -2, where std::round would give -3.
    return FText::AsNumber(static_cast<int64>(std::floor(static_cast<double>(Value) + 0.5)));
}

FText PercentText(float Percent)
{
    return FText::Format(LOCTEXT("PercentFormat", "{0}%"), RoundedNumberText(Percent));
}

void ApplyLiveSettings()
{
    if (UVertigyroSettings* const Settings = GetVertigyroSettings())
    {
        Settings->ApplyAudioSettings(nullptr);
    }
}

#undef LOCTEXT_NAMESPACE
