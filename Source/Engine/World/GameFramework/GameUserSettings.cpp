/*
 * Holds the player's display and quality choices, checks them, and moves them between memory, the
 * settings file and the window. Most setters only change fields; nothing reaches the window until
 * one of the apply methods runs, and ApplySettings also saves. Loading and saving share one table
 * that pairs each key with the address of its field. Because loading writes those fields directly,
 * past the setters, LoadSettings checks the values again afterwards.
 */
#include "World/GameFramework/GameUserSettings.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Math/MathUtility.h"
#include "Core/Misc/CommandLine.h"
#include "Slate/Application/DisplayMetrics.h"
#include "World/Engine.h"
#include "World/GameFramework/GameWindowTarget.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UGameUserSettings);

namespace
{
const char* const SettingsSection = "/Script/Engine.GameUserSettings";

// The groups' keys in the section, in the order of EScalabilityGroup.
constexpr const char* GroupKeys[NumScalabilityGroups] = {
    "sg.ViewDistanceQuality",
    "sg.AntiAliasingQuality",
    "sg.PostProcessQuality",
    "sg.ShadowQuality",
    "sg.GlobalIlluminationQuality",
    "sg.ReflectionQuality",
    "sg.TextureQuality",
    "sg.EffectsQuality",
    "sg.FoliageQuality",
    "sg.ShadingQuality",
};

bool IsLevel(int32 Level)
{
    // CustomScalabilityLevel (-1) fails this test, which lets LoadSettings pass it on without
    // changing any group.
    return Level >= 0 && Level <= UGameUserSettings::MaxScalabilityLevel;
}
} // namespace

UGameUserSettings* UGameUserSettings::GetGameUserSettings()
{
    return GEngine ? GEngine->GetGameUserSettings() : nullptr;
}

void UGameUserSettings::SetFrameRateLimit(float NewLimit)
{
    // A rejected value keeps the previous limit, which LoadSettings relies on.
    if (std::isfinite(NewLimit) && NewLimit >= 0.0f)
    {
        FrameRateLimit = NewLimit;
    }
}

int32 UGameUserSettings::GetOverallScalabilityLevel() const
{
    // Compares every group with the first: ten 3s give 3, while nine 3s and one 4 give -1.
    const bool bAllSame = std::all_of(GroupLevels.begin(), GroupLevels.end(),
                                      [this](int32 Level) { return Level == GroupLevels.front(); });
    return bAllSame ? GroupLevels.front() : CustomScalabilityLevel;
}

void UGameUserSettings::SetOverallScalabilityLevel(int32 Level)
{
    if (IsLevel(Level))
    {
        GroupLevels.fill(Level);
    }
}

int32 UGameUserSettings::GetScalabilityGroupLevel(EScalabilityGroup Group) const
{
    // The enum value is the array index and is not range-checked, so Group must be one of the
    // declared enumerators.
    return GroupLevels[static_cast<std::size_t>(Group)];
}

void UGameUserSettings::SetScalabilityGroupLevel(EScalabilityGroup Group, int32 Level)
{
    // Unlike the overall setter, this one pulls a bad level into range: 7 becomes 4 and -2 becomes
    // 0.
    GroupLevels[static_cast<std::size_t>(Group)] = FMath::Clamp(Level, 0, MaxScalabilityLevel);
}

void UGameUserSettings::GetResolutionScaleInformationEx(float& CurrentScaleNormalized, float& CurrentScaleValue,
                                                        float& MinScaleValue, float& MaxScaleValue) const
{
    CurrentScaleValue = ResolutionScaleValue;
    MinScaleValue = MinResolutionScale;
    MaxScaleValue = MaxResolutionScale;
    CurrentScaleNormalized = GetResolutionScaleNormalized();
}

void UGameUserSettings::SetResolutionScaleValueEx(float NewScaleValue)
{
    if (std::isfinite(NewScaleValue))
    {
        // The minimum is applied last, so it wins if the limits are ever set crossed. With the
        // default limits 150 becomes 100 and 10 becomes 25.
        ResolutionScaleValue = FMath::Max(FMath::Min(NewScaleValue, MaxResolutionScale), MinResolutionScale);
    }
}

float UGameUserSettings::GetResolutionScaleNormalized() const
{
    const float Range = MaxResolutionScale - MinResolutionScale;
    // With limits 25 and 100, a value of 62.5 gives 37.5 / 75 = 0.5. Equal or crossed limits give
    // 1 and avoid a division by zero.
    return Range > 0.0f ? (ResolutionScaleValue - MinResolutionScale) / Range : 1.0f;
}

void UGameUserSettings::SetResolutionScaleNormalized(float NewScaleNormalized)
{
    if (std::isfinite(NewScaleNormalized))
    {
        const float Normalized = FMath::Clamp(NewScaleNormalized, 0.0f, 1.0f);
        // The inverse of GetResolutionScaleNormalized: 0.5 gives 25 + 0.5 * 75 = 62.5.
        SetResolutionScaleValueEx(MinResolutionScale + Normalized * (MaxResolutionScale - MinResolutionScale));
    }
}

bool UGameUserSettings::GetSupportedFullscreenResolutions(std::vector<FIntPoint>& OutResolutions) const
{
    OutResolutions.clear();
    FDisplayMetrics Metrics;
    FDisplayMetrics::RebuildDisplayMetrics(Metrics);
    const auto Primary = std::find_if(Metrics.MonitorInfo.begin(), Metrics.MonitorInfo.end(),
                                      [](const FMonitorInfo& Monitor) { return Monitor.bIsPrimary; });
    // Falls back to the first monitor when none is marked primary, and to null when there are no
    // monitors.
    const FMonitorInfo* const Display = Primary != Metrics.MonitorInfo.end()
                                            ? &*Primary
                                            : (Metrics.MonitorInfo.empty() ? nullptr : &Metrics.MonitorInfo.front());
    if (!Display)
    {
        return false;
    }
    // A size the display offers at several refresh rates is one choice.
    for (const FIntPoint& Mode : Display->FullscreenModes)
    {
        if (Mode.X > 0 && Mode.Y > 0 &&
            std::find(OutResolutions.begin(), OutResolutions.end(), Mode) == OutResolutions.end())
        {
            OutResolutions.push_back(Mode);
        }
    }
    return !OutResolutions.empty();
}

void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
    ApplyResolutionSettings(bCheckForCommandLineOverrides);
    ApplyNonResolutionSettings();
    // Saving comes last and writes the stored fields, so a size taken from the command line is not
    // written to the file.
    SaveSettings();
}

void UGameUserSettings::ApplyResolutionSettings(bool bCheckForCommandLineOverrides)
{
    // Overrides go into a copy, leaving ResolutionSize as the player chose it.
    FIntPoint Resolution = ResolutionSize;
    if (bCheckForCommandLineOverrides)
    {
        FParse::Value(FCommandLine::Get(), "ResX=", Resolution.X);
        FParse::Value(FCommandLine::Get(), "ResY=", Resolution.Y);
    }
    // Recorded even without a window, so GetAppliedScreenResolution still reports the last applied
    // size.
    AppliedResolutionSize = Resolution;
    if (IGameWindowTarget* const Window = GetGameWindowTarget())
    {
        Window->ApplyWindowMode(GetFullscreenMode(), Resolution);
    }
}

void UGameUserSettings::ApplyNonResolutionSettings()
{
    if (IGameWindowTarget* const Window = GetGameWindowTarget())
    {
        Window->ApplyVSync(bUseVSync);
    }
}

void UGameUserSettings::ConfirmVideoMode()
{
    // Changes memory only; the confirmed mode reaches the file with the next SaveSettings.
    LastConfirmedResolutionSize = ResolutionSize;
    LastConfirmedFullscreenMode = FullscreenMode;
}

std::array<FConfigProperty, UGameUserSettings::NumConfigProperties> UGameUserSettings::GetConfigProperties()
{
    // The entries point into this object, so the table must not outlive it. An added fixed entry
    // must also raise the 9 in NumConfigProperties and in the loop below.
    std::array<FConfigProperty, NumConfigProperties> Properties{{
        {"ResolutionSizeX", &ResolutionSize.X},
        {"ResolutionSizeY", &ResolutionSize.Y},
        {"LastUserConfirmedResolutionSizeX", &LastConfirmedResolutionSize.X},
        {"LastUserConfirmedResolutionSizeY", &LastConfirmedResolutionSize.Y},
        {"FullscreenMode", &FullscreenMode},
        {"LastConfirmedFullscreenMode", &LastConfirmedFullscreenMode},
        {"bUseVSync", &bUseVSync},
        {"FrameRateLimit", &FrameRateLimit},
        {"ResolutionScaleValue", &ResolutionScaleValue},
    }};
    for (int32 Group = 0; Group < NumScalabilityGroups; ++Group)
    {
        // Groups follow the nine fixed entries: Shadows, value 3, lands at index 12 with the key
        // "sg.ShadowQuality". A new group needs its key at the matching place in GroupKeys.
        Properties[9 + Group] = {GroupKeys[Group], &GroupLevels[static_cast<std::size_t>(Group)]};
    }
    return Properties;
}

void UGameUserSettings::LoadSettings()
{
    // An older file kept one level for all groups; the groups' own keys win over it.
    const FConfigProperty Overall[] = {{"OverallScalabilityLevel", &SavedOverallScalabilityLevel}};
    LoadConfigProperties(SettingsSection, GGameUserSettingsIni, Overall);
    // Must run before the groups' keys are read, or it would overwrite them. An overall level of 2
    // with "sg.ShadowQuality" at 4 ends with Shadows at 4 and the other groups at 2, if no other
    // group key is present.
    SetOverallScalabilityLevel(SavedOverallScalabilityLevel);
    LoadConfigProperties(SettingsSection, GGameUserSettingsIni, GetConfigProperties());
    for (int32& Level : GroupLevels)
    {
        Level = FMath::Clamp(Level, 0, MaxScalabilityLevel);
    }
    // Turns whatever integer the file held into a window mode before it is stored back.
    FullscreenMode = EWindowMode::ConvertIntToWindowMode(FullscreenMode);
    LastConfirmedFullscreenMode = EWindowMode::ConvertIntToWindowMode(LastConfirmedFullscreenMode);
    const float LoadedLimit = FrameRateLimit;
    // Resetting to 0 first means a negative or non-finite limit from the file ends as no limit,
    // since the setter ignores it.
    FrameRateLimit = 0.0f;
    SetFrameRateLimit(LoadedLimit);
    const float LoadedScale = ResolutionScaleValue;
    // Likewise a non-finite scale ends at the maximum, and a finite one is brought within the
    // limits.
    ResolutionScaleValue = MaxResolutionScale;
    SetResolutionScaleValueEx(LoadedScale);
}

void UGameUserSettings::SaveSettings()
{
    // Refreshed from the groups so the old single key agrees with them; mixed groups write -1,
    // which the next load ignores.
    SavedOverallScalabilityLevel = GetOverallScalabilityLevel();
    const FConfigProperty Overall[] = {{"OverallScalabilityLevel", &SavedOverallScalabilityLevel}};
    SaveConfigProperties(SettingsSection, GGameUserSettingsIni, Overall);
    SaveConfigProperties(SettingsSection, GGameUserSettingsIni, GetConfigProperties());
}
