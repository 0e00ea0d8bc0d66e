#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/Delegate.h"
#include "Core/Strings/Text.h"
#include "Profile/Settings/VertigyroSettingsTypes.h"
#include "World/Subsystems/GameInstanceSubsystem.h"

#include <string>
#include <vector>

class UObject;

DECLARE_MULTICAST_DELEGATE_OneParam(FOnVertigyroHudScaleChanged, float);

// The live user settings of the running game, kept by the game instance across map travel. The
// settings screens edit them through clamping setters, then save and apply; systems read them.
// Most live in the user settings file; the time of day lives only as long as the running game.
class UVertigyroSettings : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVertigyroSettings, UGameInstanceSubsystem)

    static constexpr const char* ConfigSection = "/Script/VertigyroRadoda.VertigyroSettings";
    static constexpr int32 QuietestVolume = 320;
    static constexpr int32 FullVolume = 10000;
    static constexpr int32 NoLowPowerRestoreLevel = -1;

    // Broadcast with the new scale; the helicopter rebuilds its scaled HUD.
    FOnVertigyroHudScaleChanged OnHudScaleChanged;

    // Volumes run 320..10000, 10000 being full volume.
    int32 GameVolume = FullVolume;
    int32 RadioVolume = FullVolume;
    int32 RadioStation = 0;
    bool bDjEnabled = true;
    bool bCommercialsEnabled = true;
    bool bAutoQuiet = true;
    bool bLowPowerMode = false;
    // What low-power mode replaced, -1 when nothing is to be restored; kept in the file so a game
    // closed in low-power mode gets the player's choice back later.
    int32 LowPowerRestoreScalabilityLevel = NoLowPowerRestoreLevel;
    float LowPowerRestoreResolutionScale = -1.0f;
    bool bDlssEnabled = false;
    EVertigyroDlssQuality DlssQuality = EVertigyroDlssQuality::Auto;
    EVertigyroFrameGenMode FrameGenMode = EVertigyroFrameGenMode::Off;
    int32 FrameGenMultiple = 2;
    EVertigyroReflexMode ReflexMode = EVertigyroReflexMode::On;
    EVertigyroLumenMode LumenMode = EVertigyroLumenMode::HardwareRayTracing;
    EVertigyroAntiAliasingMethod AntiAliasingMethod = EVertigyroAntiAliasingMethod::Tsr;
    bool bVolumetricFog = true;
    // Factor on every emissive effect.
    float EmissiveBrightness = 1.0f;
    EVertigyroTimeOfDayMode TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    float StaticTimeOfDayHours = 12.0f;
    // Real minutes of the day part and of the night part of the dynamic cycle.
    float DayRealMinutes = 7.0f;
    float NightRealMinutes = 3.0f;
    float HudScale = 1.0f;
    float OnFootFov = 78.0f;
    float HelicopterFov = 78.0f;
    float CockpitFov = 90.0f;
    float MouseSensitivityX = 1.0f;
    float MouseSensitivityY = 1.0f;
    float ControllerSensitivityX = 1.0f;
    float ControllerSensitivityY = 1.0f;
    bool bResolutionSeededFromDisplay = false;

    // Loads and clamps the saved values, then seeds the resolution on a first run; applies nothing.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    void SetGameVolume(int32 Value);
    void SetRadioVolume(int32 Value);
    // A different station also brings the radio back to full volume.
    void SetRadioStation(int32 Value);
    void SetDjEnabled(bool bValue) { bDjEnabled = bValue; }
    void SetCommercialsEnabled(bool bValue) { bCommercialsEnabled = bValue; }
    void SetAutoQuiet(bool bValue) { bAutoQuiet = bValue; }
    void SetEmissiveBrightness(float Value);
    void SetFrameGenMultiple(int32 Value);
    void SetStaticTimeOfDayHours(float Value);
    void SetDayRealMinutes(float Value);
    void SetNightRealMinutes(float Value);
    // Broadcasts OnHudScaleChanged when the clamped value really differs.
    void SetHudScale(float Value);
    void SetOnFootFov(float Value);
    void SetHelicopterFov(float Value);
    void SetCockpitFov(float Value);
    void SetMouseSensitivityX(float Value);
    void SetMouseSensitivityY(float Value);
    void SetControllerSensitivityX(float Value);
    void SetControllerSensitivityY(float Value);

    // Writes the saved values to the user settings file, then has the engine apply its own.
    void SaveAndApply();
    // False when the file could not be written (the reason in OutError).
    bool SaveConfig(std::string* OutError = nullptr);
    // Volumes and radio of the world of WorldContextObject, then ApplyRenderSettings.
    void ApplyAudioSettings(const UObject* WorldContextObject);
    void ApplyRenderSettings();
    void ResetTimeOfDaySettings();
    void SeedResolutionFromDisplay();

    bool IsDlssAvailable() const;
    bool IsFrameGenerationAvailable() const;
    bool IsHardwareRayTracingAvailable() const;
    bool IsReflexAvailable() const;
    bool IsReflexModeSupported(EVertigyroReflexMode Mode) const;
    void GetSupportedDlssQualities(std::vector<EVertigyroDlssQuality>& OutQualities) const;
    void GetSupportedFrameGenMultiples(std::vector<int32>& OutMultiples) const;

    static FText GetAntiAliasingLabel(EVertigyroAntiAliasingMethod Value);
    static FText GetDlssQualityLabel(EVertigyroDlssQuality Value);
    static FText GetFrameGenModeLabel(EVertigyroFrameGenMode Value);
    static FText GetFrameGenMultipleLabel(int32 Multiple);
    static FText GetLumenModeLabel(EVertigyroLumenMode Value);
    static FText GetReflexModeLabel(EVertigyroReflexMode Value);
    static FText GetTimeOfDayModeLabel(EVertigyroTimeOfDayMode Value);
    // "7.5 min".
    static std::string FormatMinutes(float Minutes);
    // "HH:MM" of the hour of the day, wrapping past 24.
    static std::string FormatHoursMinutes(float Hours);

private:
    void ClampAll();
    void ApplyLowPowerScalability();
};

// The settings of the game instance reached through the object's world; null without a world or
// without a settings object.
UVertigyroSettings* GetVertigyroSettingsForObject(const UObject* WorldContextObject);
