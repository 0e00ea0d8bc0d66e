// The texts the settings screens show for option values.

#include "Profile/Settings/VertigyroSettings.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"

#include <cmath>

// LOCTEXT takes the namespace of its texts from this macro, so it has to be defined ahead of the
// first label. The two Format functions at the end return plain strings and do not use it.
#define LOCTEXT_NAMESPACE "VertigyroSettings"

FText UVertigyroSettings::GetAntiAliasingLabel(EVertigyroAntiAliasingMethod Value)
{
    switch (Value)
    {
    case EVertigyroAntiAliasingMethod::None:
        return LOCTEXT("AntiAliasingNone", "None");
    case EVertigyroAntiAliasingMethod::Fxaa:
        return LOCTEXT("AntiAliasingFxaa", "FXAA");
    case EVertigyroAntiAliasingMethod::TemporalAA:
        return LOCTEXT("AntiAliasingTaa", "TAA");
    case EVertigyroAntiAliasingMethod::Smaa:
        return LOCTEXT("AntiAliasingSmaa", "SMAA");
    // Covers Tsr, which is the setting's default, and also any number without a name, such as 3.
    default:
        return LOCTEXT("AntiAliasingTsr", "TSR");
    }
}

FText UVertigyroSettings::GetDlssQualityLabel(EVertigyroDlssQuality Value)
{
    switch (Value)
    {
    case EVertigyroDlssQuality::Dlaa:
        return LOCTEXT("DlssDlaa", "DLAA");
    case EVertigyroDlssQuality::UltraQuality:
        return LOCTEXT("DlssUltraQuality", "Ultra Quality");
    case EVertigyroDlssQuality::Quality:
        return LOCTEXT("DlssQuality", "Quality");
    case EVertigyroDlssQuality::Balanced:
        return LOCTEXT("DlssBalanced", "Balanced");
    case EVertigyroDlssQuality::Performance:
        return LOCTEXT("DlssPerformance", "Performance");
    case EVertigyroDlssQuality::UltraPerformance:
        return LOCTEXT("DlssUltraPerformance", "Ultra Performance");
    // Auto and any value outside the enumeration end up here.
    default:
        return LOCTEXT("DlssAuto", "Auto");
    }
}

FText UVertigyroSettings::GetFrameGenModeLabel(EVertigyroFrameGenMode Value)
{
    switch (Value)
    {
    case EVertigyroFrameGenMode::On:
        return LOCTEXT("FrameGenOn", "On");
    case EVertigyroFrameGenMode::Auto:
        return LOCTEXT("FrameGenAuto", "Auto");
    default:
        return LOCTEXT("FrameGenOff", "Off");
    }
}

// The number of generated frames is one less than the multiple, as one frame of each group is
// rendered: 4 gives "4x  (3 generated)". Multiples below 2 show 0 generated, so 0 does not turn
// into -1.
FText UVertigyroSettings::GetFrameGenMultipleLabel(int32 Multiple)
{
    // Two blanks before the parenthesis, as the option list lays it out.
    return FText::Format(LOCTEXT("FrameGenMultipleFormat", "{0}x  ({1} generated)"), Multiple,
                         Multiple < 2 ? 0 : Multiple - 1);
}

FText UVertigyroSettings::GetLumenModeLabel(EVertigyroLumenMode Value)
{
    switch (Value)
    {
    case EVertigyroLumenMode::HardwareRayTracing:
        return LOCTEXT("LumenHardware", "On (Hardware Lumen)");
    case EVertigyroLumenMode::Software:
        return LOCTEXT("LumenSoftware", "On (Software Lumen)");
    // Off is 2 in this enumeration, not 0 as in the frame generation and Reflex modes; 0 stands
    // for hardware ray tracing.
    default:
        return LOCTEXT("LumenOff", "Off");
    }
}

FText UVertigyroSettings::GetReflexModeLabel(EVertigyroReflexMode Value)
{
    switch (Value)
    {
    case EVertigyroReflexMode::On:
        return LOCTEXT("ReflexOn", "On");
    case EVertigyroReflexMode::OnBoost:
        return LOCTEXT("ReflexBoost", "On (Boost)");
    default:
        return LOCTEXT("ReflexOff", "Off");
    }
}

FText UVertigyroSettings::GetTimeOfDayModeLabel(EVertigyroTimeOfDayMode Value)
{
    // Anything but Static reads as Dynamic, the default mode.
    return Value == EVertigyroTimeOfDayMode::Static ? LOCTEXT("TimeOfDayStatic", "Static")
                                                    : LOCTEXT("TimeOfDayDynamic", "Dynamic");
}

#undef LOCTEXT_NAMESPACE

std::string UVertigyroSettings::FormatMinutes(float Minutes)
{
    // Keeps one decimal, so 7.46 reads "7.5 min".
    return Printf("%.1f min", static_cast<double>(Minutes));
}

// Splits the hour into whole hours and a remainder times 60: 13.75 gives 13 and 0.75 * 60 = 45, so
// "13:45". 24 wraps to "00:00" and 25.5 to "01:30", while negative and infinite values also read
// "00:00".
std::string UVertigyroSettings::FormatHoursMinutes(float Hours)
{
    // NaN counts as midnight rather than reaching the integer conversions.
    const float Hour = std::isfinite(Hours) ? std::fmod(FMath::Max(Hours, 0.0f), 24.0f) : 0.0f;
    const int32 WholeHours = FMath::Clamp(static_cast<int32>(std::floor(Hour)), 0, 23);
    // Rounds down, so 23.999 stays at 23:59 instead of showing a minute 60; the limits keep both
    // fields at two valid digits even if the float arithmetic is slightly off.
    const int32 Minutes =
        FMath::Clamp(static_cast<int32>(std::floor((Hour - static_cast<float>(WholeHours)) * 60.0f)), 0, 59);
    return Printf("%02d:%02d", WholeHours, Minutes);
}
