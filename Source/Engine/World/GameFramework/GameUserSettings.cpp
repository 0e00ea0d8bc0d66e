#include "World/GameFramework/GameUserSettings.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Math/MathUtility.h"
#include "Core/Misc/CommandLine.h"
#include "World/Engine.h"

#include <cmath>

IMPLEMENT_CLASS(UGameUserSettings);

namespace
{
const char* const SettingsSection = "/Script/Engine.GameUserSettings";
} // namespace

UGameUserSettings* UGameUserSettings::GetGameUserSettings()
{
    return GEngine ? GEngine->GetGameUserSettings() : nullptr;
}

void UGameUserSettings::SetOverallScalabilityLevel(int32 Level)
{
    OverallScalabilityLevel = Level >= 0 && Level <= MaxScalabilityLevel ? Level : CustomScalabilityLevel;
}

void UGameUserSettings::GetResolutionScaleInformationEx(float& CurrentScaleNormalized, float& CurrentScaleValue,
                                                        float& MinScaleValue, float& MaxScaleValue) const
{
    CurrentScaleValue = ResolutionScaleValue;
    MinScaleValue = MinResolutionScale;
    MaxScaleValue = MaxResolutionScale;
    const float Range = MaxResolutionScale - MinResolutionScale;
    CurrentScaleNormalized = Range > 0.0f ? (ResolutionScaleValue - MinResolutionScale) / Range : 1.0f;
}

void UGameUserSettings::SetResolutionScaleValueEx(float NewScaleValue)
{
    if (std::isfinite(NewScaleValue))
    {
        ResolutionScaleValue = FMath::Max(FMath::Min(NewScaleValue, MaxResolutionScale), MinResolutionScale);
    }
}

void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
    ApplyResolutionSettings(bCheckForCommandLineOverrides);
    ApplyNonResolutionSettings();
    SaveSettings();
}

void UGameUserSettings::ApplyResolutionSettings(bool bCheckForCommandLineOverrides)
{
    FIntPoint Resolution = ResolutionSize;
    if (bCheckForCommandLineOverrides)
    {
        FParse::Value(FCommandLine::Get(), "ResX=", Resolution.X);
        FParse::Value(FCommandLine::Get(), "ResY=", Resolution.Y);
    }
    AppliedResolutionSize = Resolution;
}

void UGameUserSettings::ApplyNonResolutionSettings() {}

void UGameUserSettings::ConfirmVideoMode()
{
    LastConfirmedResolutionSize = ResolutionSize;
}

std::array<FConfigProperty, 6> UGameUserSettings::GetConfigProperties()
{
    return {{
        {"ResolutionSizeX", &ResolutionSize.X},
        {"ResolutionSizeY", &ResolutionSize.Y},
        {"LastUserConfirmedResolutionSizeX", &LastConfirmedResolutionSize.X},
        {"LastUserConfirmedResolutionSizeY", &LastConfirmedResolutionSize.Y},
        {"OverallScalabilityLevel", &OverallScalabilityLevel},
        {"ResolutionScaleValue", &ResolutionScaleValue},
    }};
}

void UGameUserSettings::LoadSettings()
{
    LoadConfigProperties(SettingsSection, GGameUserSettingsIni, GetConfigProperties());
    SetOverallScalabilityLevel(OverallScalabilityLevel);
    const float LoadedScale = ResolutionScaleValue;
    ResolutionScaleValue = MaxResolutionScale;
    SetResolutionScaleValueEx(LoadedScale);
}

void UGameUserSettings::SaveSettings()
{
    SaveConfigProperties(SettingsSection, GGameUserSettingsIni, GetConfigProperties());
}
