#pragma once

#include "Core/Config/ConfigProperties.h"
#include "Core/Math/IntPoint.h"
#include "Object/Object.h"
#include "World/GameFramework/WindowMode.h"

#include <array>
#include <vector>

// The engine's quality groups, each at a level of 0 (low) to 4 (cinematic).
enum class EScalabilityGroup : uint8
{
    ViewDistance,
    AntiAliasing,
    PostProcessing,
    Shadows,
    GlobalIllumination,
    Reflections,
    Textures,
    VisualEffects,
    Foliage,
    Shading,
};
inline constexpr int32 NumScalabilityGroups = 10;

// The engine's own user settings: the screen resolution and window mode, vertical sync, the
// frame-rate limit, the resolution scale and the quality groups, kept in
// "/Script/Engine.GameUserSettings" of the user settings file. Applying hands the window mode,
// resolution and vertical sync to the platform's window (GameWindowTarget.h); the OpenGL back end
// draws at the window's size whatever the rest holds, which is kept, applied and saved so the
// game's settings screens and low-power mode work against it.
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
    EWindowMode::Type GetFullscreenMode() const { return EWindowMode::ConvertIntToWindowMode(FullscreenMode); }
    void SetFullscreenMode(EWindowMode::Type Mode) { FullscreenMode = Mode; }
    EWindowMode::Type GetLastConfirmedFullscreenMode() const
    {
        return EWindowMode::ConvertIntToWindowMode(LastConfirmedFullscreenMode);
    }

    bool IsVSyncEnabled() const { return bUseVSync; }
    void SetVSyncEnabled(bool bEnable) { bUseVSync = bEnable; }
    // Frames a second; 0 for no limit. A negative or non-finite value is ignored.
    float GetFrameRateLimit() const { return FrameRateLimit; }
    void SetFrameRateLimit(float NewLimit);

    // The level all groups share, or -1 when they differ.
    virtual int32 GetOverallScalabilityLevel() const;
    // Sets every group; a level outside 0..4 leaves them as they are.
    virtual void SetOverallScalabilityLevel(int32 Level);
    int32 GetScalabilityGroupLevel(EScalabilityGroup Group) const;
    // Limited to 0..4.
    void SetScalabilityGroupLevel(EScalabilityGroup Group, int32 Level);

    // The scale as a percentage of the screen resolution, with its limits.
    virtual void GetResolutionScaleInformationEx(float& CurrentScaleNormalized, float& CurrentScaleValue,
                                                 float& MinScaleValue, float& MaxScaleValue) const;
    // Limited to the limits; a value that is not a number is ignored.
    virtual void SetResolutionScaleValueEx(float NewScaleValue);
    // 0 is the lowest scale, 1 the highest; limited to 0..1, a value that is not a number is ignored.
    float GetResolutionScaleNormalized() const;
    void SetResolutionScaleNormalized(float NewScaleNormalized);
    float MinResolutionScale = 25.0f;
    float MaxResolutionScale = 100.0f;

    // The distinct full-screen sizes of the primary display in the display's order; false and
    // empty without a platform (the null back end).
    bool GetSupportedFullscreenResolutions(std::vector<FIntPoint>& OutResolutions) const;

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
    static constexpr std::size_t NumConfigProperties = 9 + NumScalabilityGroups;
    std::array<FConfigProperty, NumConfigProperties> GetConfigProperties();

    FIntPoint ResolutionSize{1280, 720};
    FIntPoint LastConfirmedResolutionSize{1280, 720};
    FIntPoint AppliedResolutionSize{0, 0};
    // Without switches the launcher covers the desktop in a borderless window.
    int32 FullscreenMode = EWindowMode::WindowedFullscreen;
    int32 LastConfirmedFullscreenMode = EWindowMode::WindowedFullscreen;
    // The launcher opens its window with vertical sync.
    bool bUseVSync = true;
    float FrameRateLimit = 0.0f;
    std::array<int32, NumScalabilityGroups> GroupLevels{3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    // Only read from older files, which kept the one level.
    int32 SavedOverallScalabilityLevel = CustomScalabilityLevel;
    float ResolutionScaleValue = 100.0f;
};
