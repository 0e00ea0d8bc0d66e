// The graphics options turned into the engine's settings: the vendor plug-ins, the scalability
// and resolution scale that low-power mode lowers, and the renderer's console variables.

#include "Core/Math/MathUtility.h"
#include "Profile/Settings/VertigyroConsoleVariableWrites.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Profile/Settings/VertigyroUpscalerModes.h"
#include "Render/Settings/RenderCapabilities.h"
#include "Render/Upscaling/UpscalerPlugins.h"
#include "World/GameFramework/GameUserSettings.h"

#include <algorithm>

namespace
{
// The upscaler's screen percentages are asked for at this size when the engine has no settings.
constexpr FIntPoint FallbackScreenResolution{1920, 1080};

// What low-power mode drops to: the lowest scalability, three quarters of the resolution.
constexpr int32 LowPowerScalabilityLevel = 0;
constexpr float LowPowerResolutionScale = 75.0f;
// A custom scalability mix cannot be restored as one level; the high level stands in for it.
constexpr int32 CustomLevelRestoredAs = 3;

// Upscaling takes over anti-aliasing, so the renderer is set to its own temporal upscaler.
constexpr int32 AntiAliasingWhileUpscaling = static_cast<int32>(EVertigyroAntiAliasingMethod::Tsr);

// The plug-in's values that map to an option, in the plug-in's order, each option once.
template <typename ValueType>
void AppendMappedOnce(const std::vector<int32>& PluginValues, std::optional<ValueType> (*Map)(int32),
                      std::vector<ValueType>& Out)
{
    for (const int32 PluginValue : PluginValues)
    {
        const std::optional<ValueType> Value = Map(PluginValue);
        if (Value && std::find(Out.begin(), Out.end(), *Value) == Out.end())
        {
            Out.push_back(*Value);
        }
    }
}

// 75 stays 75 within 50..100 and becomes 80 within 80..100; if the limits cross, the minimum wins.
float LimitedScale(float Value, float MinScale, float MaxScale)
{
    return FMath::Max(FMath::Min(Value, MaxScale), MinScale);
}
} // namespace

bool UVertigyroSettings::IsDlssAvailable() const
{
    return GetUpscalerPlugins().IsSuperResolutionAvailable();
}

bool UVertigyroSettings::IsFrameGenerationAvailable() const
{
    return GetUpscalerPlugins().IsFrameGenerationAvailable();
}

bool UVertigyroSettings::IsHardwareRayTracingAvailable() const
{
    // The leading :: picks the free function; without it this method would call itself endlessly.
    return ::IsHardwareRayTracingAvailable();
}

bool UVertigyroSettings::IsReflexAvailable() const
{
    return GetUpscalerPlugins().IsLatencyReductionAvailable();
}

bool UVertigyroSettings::IsReflexModeSupported(EVertigyroReflexMode Mode) const
{
    // Availability is tested first, so the plug-in is asked about modes only when the feature
    // exists.
    return IsReflexAvailable() && GetUpscalerPlugins().IsLatencyModeSupported(GetReflexPluginMode(Mode));
}

void UVertigyroSettings::GetSupportedDlssQualities(std::vector<EVertigyroDlssQuality>& OutQualities) const
{
    // Cleared even when the plug-in is unavailable, so a caller never keeps a stale list.
    OutQualities.clear();
    if (IsDlssAvailable())
    {
        AppendMappedOnce(GetUpscalerPlugins().GetSupportedSuperResolutionModes(), &GetDlssQualityFromPluginMode,
                         OutQualities);
    }
}

void UVertigyroSettings::GetSupportedFrameGenMultiples(std::vector<int32>& OutMultiples) const
{
    OutMultiples.clear();
    if (IsFrameGenerationAvailable())
    {
        AppendMappedOnce(GetUpscalerPlugins().GetSupportedFrameGenerationModes(), &GetFrameGenMultipleFromPluginValue,
                         OutMultiples);
        // Sorted ascending here, while the DLSS qualities keep the plug-in's order.
        std::sort(OutMultiples.begin(), OutMultiples.end());
    }
}

// Pushes the options outward in an order that matters: the upscaler first, then low-power
// scalability, then the low-power variable table, and last the single console variables, so a
// later write wins over an earlier one. Plug-in features that are unavailable are skipped, while
// the stored options stay as they were set.
void UVertigyroSettings::ApplyRenderSettings()
{
    IUpscalerPlugins& Plugins = GetUpscalerPlugins();
    UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings();
    const bool bDlssUsable = IsDlssAvailable();
    if (bDlssUsable)
    {
        // Called with false as well, so switching the option off reaches the plug-in.
        Plugins.EnableSuperResolution(bDlssEnabled);
        if (bDlssEnabled)
        {
            const FIntPoint Resolution = UserSettings ? UserSettings->GetScreenResolution() : FallbackScreenResolution;
            FUpscalerModeInformation Information;
            Plugins.GetSuperResolutionModeInformation(GetDlssPluginMode(DlssQuality), Resolution, Information);
            // A quality unsupported at this resolution leaves the resolution scale as it was.
            if (Information.bIsSupported && UserSettings)
            {
                UserSettings->SetResolutionScaleValueEx(Information.OptimalScreenPercentage);
                UserSettings->ApplyNonResolutionSettings();
            }
        }
    }
    if (IsFrameGenerationAvailable())
    {
        Plugins.SetFrameGenerationMode(GetFrameGenPluginMode(FrameGenMode, FrameGenMultiple));
    }
    if (IsReflexAvailable())
    {
        Plugins.SetLatencyMode(GetReflexPluginMode(ReflexMode));
    }
    // After the upscaler block, so that on entering low-power mode the reduced scale is the last
    // one written.
    ApplyLowPowerScalability();
    // Before the console variables below: leaving the mode gives back the remembered values, and
    // the player's present choices must then be written over them.
    SetLowPowerMode(bLowPowerMode);

    // Not in the low-power table, so it is written in either mode. With DLSS chosen but
    // unavailable, the player's own method still applies.
    SetConsoleVariableInt("r.AntiAliasingMethod", bDlssEnabled && bDlssUsable ? AntiAliasingWhileUpscaling
                                                                              : static_cast<int32>(AntiAliasingMethod));
    // Low-power mode owns these while it is on.
    if (!bLowPowerMode)
    {
        switch (LumenMode)
        {
        case EVertigyroLumenMode::HardwareRayTracing:
        case EVertigyroLumenMode::Software:
            SetConsoleVariableInt("r.DynamicGlobalIlluminationMethod", 1);
            SetConsoleVariableInt("r.ReflectionMethod", 1);
            // Both Lumen modes use method 1 and differ only in this variable.
            SetConsoleVariableInt("r.Lumen.HardwareRayTracing",
                                  LumenMode == EVertigyroLumenMode::HardwareRayTracing ? 1 : 0);
            break;
        default:
            SetConsoleVariableInt("r.DynamicGlobalIlluminationMethod", 0);
            SetConsoleVariableInt("r.ReflectionMethod", 2);
            break;
        }
        SetConsoleVariableInt("r.VolumetricFog", bVolumetricFog ? 1 : 0);
    }
    // Sent on every apply, even if the scale is unchanged.
    OnHudScaleChanged.Broadcast(HudScale);
}

// The stored scalability level doubles as the mark that the lowering has been done. Mode on with
// nothing stored lowers and remembers; mode off with a level stored restores and forgets; the
// other two cases return early. Without that return, a second apply in low-power mode would
// remember the lowered values as the player's own.
void UVertigyroSettings::ApplyLowPowerScalability()
{
    UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings();
    const bool bRestoreStored = LowPowerRestoreScalabilityLevel != NoLowPowerRestoreLevel;
    if (!UserSettings || bLowPowerMode == bRestoreStored)
    {
        return;
    }
    float ScaleNormalized = 0.0f;
    float Scale = 0.0f;
    float MinScale = 0.0f;
    float MaxScale = 0.0f;
    UserSettings->GetResolutionScaleInformationEx(ScaleNormalized, Scale, MinScale, MaxScale);
    if (bLowPowerMode)
    {
        // Read before the level is lowered below, or the restore would bring back 0.
        const int32 Level = UserSettings->GetOverallScalabilityLevel();
        LowPowerRestoreResolutionScale = Scale;
        LowPowerRestoreScalabilityLevel = Level < 0 ? CustomLevelRestoredAs : Level;
        UserSettings->SetOverallScalabilityLevel(LowPowerScalabilityLevel);
        UserSettings->SetResolutionScaleValueEx(LimitedScale(LowPowerResolutionScale, MinScale, MaxScale));
    }
    else
    {
        UserSettings->SetOverallScalabilityLevel(
            FMath::Clamp(LowPowerRestoreScalabilityLevel, 0, UGameUserSettings::MaxScalabilityLevel));
        // -1 marks that no scale is remembered; then only the level is restored.
        if (LowPowerRestoreResolutionScale > 0.0f)
        {
            UserSettings->SetResolutionScaleValueEx(LimitedScale(LowPowerRestoreResolutionScale, MinScale, MaxScale));
        }
        // Clearing the marks lets the next switch to low power record fresh values.
        LowPowerRestoreScalabilityLevel = NoLowPowerRestoreLevel;
        LowPowerRestoreResolutionScale = -1.0f;
    }
    UserSettings->ApplyNonResolutionSettings();
}
