#pragma once

#include "Core/Config/ConfigProperties.h"
#include "Core/Math/IntPoint.h"
#include "Object/Object.h"

#include <array>

// The engine's own user settings: the screen resolution, the overall scalability level and the
// resolution scale, kept in "/Script/Engine.GameUserSettings" of the user settings file. The
// OpenGL back end draws at the window's size whatever they hold; the values are kept, applied and
// saved so the game's settings screens and low-power mode work against them.
class UGameUserSettings : public UObject
{
    DECLARE_CLASS(UGameUserSettings, UObject)

    static constexpr int32 CustomScalabilityLevel = -1;
    static constexpr int32 MaxScalabilityLevel = 4;

    // The engine's object; null without an engine.
    static UGameUserSettings* GetGameUserSettings();

    FIntPoint GetScreenResolution() const { return ResolutionSize; }
    void SetScreenResolution(FIntPoint Resolution) { ResolutionSize = Resolution; }
    FIntPoint GetLastConfirmedScreenResolution() const { return LastConfirmedResolutionSize; }

    // 0 (low) .. 4 (cinematic), or -1 when the levels were set one by one.
    virtual int32 GetOverallScalabilityLevel() const { return OverallScalabilityLevel; }
    // Out-of-range levels are stored as custom.
    virtual void SetOverallScalabilityLevel(int32 Level);

    // The scale as a percentage of the screen resolution, with its limits.
    virtual void GetResolutionScaleInformationEx(float& CurrentScaleNormalized, float& CurrentScaleValue,
                                                 float& MinScaleValue, float& MaxScaleValue) const;
    // Limited to the limits; a value that is not a number is ignored.
    virtual void SetResolutionScaleValueEx(float NewScaleValue);
    float MinResolutionScale = 25.0f;
    float MaxResolutionScale = 100.0f;

    virtual void ApplySettings(bool bCheckForCommandLineOverrides);
    virtual void ApplyResolutionSettings(bool bCheckForCommandLineOverrides);
    virtual void ApplyNonResolutionSettings();
    virtual void ConfirmVideoMode();

    virtual void LoadSettings();
    // Writes the section and flushes the file.
    virtual void SaveSettings();

    // What the last apply handed to the renderer.
    FIntPoint GetAppliedScreenResolution() const { return AppliedResolutionSize; }

private:
    std::array<FConfigProperty, 6> GetConfigProperties();

    FIntPoint ResolutionSize{1280, 720};
    FIntPoint LastConfirmedResolutionSize{1280, 720};
    FIntPoint AppliedResolutionSize{0, 0};
    int32 OverallScalabilityLevel = 3;
    float ResolutionScaleValue = 100.0f;
};
