/*
 * Looks up a number in a tuning section by the start of its label, building each control's
 * numbered keys in turn and stopping at the first control that settles the answer.
 */
#include "OriginalData/Tuning/TweakFileControls.h"

#include "Core/Strings/CaseRules.h"
#include "OriginalData/Tuning/TweakFile.h"

#include <cstdio>
#include <string>

bool FindTweakControlValue(const FTweakSection& Section, std::string_view LabelPrefix, int32 ControlCount,
                           ETweakControlScan Scan, float& OutValue)
{
    // Big enough for any int32 control number, so the keys need no allocation of their own.
    char Key[32];
    std::string Label;
    for (int32 Control = 0; Control < ControlCount; ++Control)
    {
        std::snprintf(Key, sizeof(Key), "Ctrl%d_Label", Control);
        // A missing or empty label skips only this control, so gaps in the numbering do not end
        // the scan.
        if (!Section.FindValue(Key, Label) || Label.empty() || !StartsWithIgnoreCase(Label, LabelPrefix))
        {
            continue;
        }
        std::snprintf(Key, sizeof(Key), "Ctrl%d_Value", Control);
        if (Section.GetFloat(Key, OutValue))
        {
            return true;
        }
        if (Scan == ETweakControlScan::FirstMatchingLabel)
        {
            return false;
        }
    }
    return false;
}
