#pragma once

#include "Core/Math/Color.h"
#include "World/Components/SceneComponent.h"

// How a local light's intensity is measured.
enum class ELightUnits : uint8
{
    Unitless,
    Candelas,
    Lumens,
    EV,
    Nits,
};

// What every light has. The colour is stored as 8-bit sRGB, as the engine keeps it, and read back
// in linear form.
class ULightComponentBase : public USceneComponent
{
    DECLARE_CLASS(ULightComponentBase, USceneComponent)

    float Intensity = 1.0f;
    FColor LightColor = FColor::White;
    bool bAffectsWorld = true;
    bool CastShadows = true;
    bool bAffectTranslucentLighting = true;
    float IndirectLightingIntensity = 1.0f;
    float VolumetricScatteringIntensity = 1.0f;

    void SetCastShadows(bool bNewValue) { CastShadows = bNewValue; }
    FLinearColor GetLightColor() const { return FLinearColor(LightColor); }
};

class ULightComponent : public ULightComponentBase
{
    DECLARE_CLASS(ULightComponent, ULightComponentBase)

    // Colour temperature in kelvin, used only with bUseTemperature.
    float Temperature = 6500.0f;
    bool bUseTemperature = false;
    // Lets the many-lights path draw it; kept as data.
    bool bAllowMegaLights = true;

    void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
    // With bSRGB the colour is encoded with the sRGB curve before it is stored as bytes (the
    // usual way: linear in, linear back out); without it the linear values are stored directly.
    void SetLightColor(const FLinearColor& NewLightColor, bool bSRGB = true)
    {
        LightColor = NewLightColor.ToFColor(bSRGB);
    }
    void SetLightFColor(const FColor& NewLightColor) { LightColor = NewLightColor; }
    void SetTemperature(float NewTemperature) { Temperature = NewTemperature; }
    void SetUseTemperature(bool bNewValue) { bUseTemperature = bNewValue; }
    void SetIndirectLightingIntensity(float NewIntensity) { IndirectLightingIntensity = NewIntensity; }
    void SetVolumetricScatteringIntensity(float NewIntensity) { VolumetricScatteringIntensity = NewIntensity; }
    void SetAffectTranslucentLighting(bool bNewValue) { bAffectTranslucentLighting = bNewValue; }
    void SetAllowMegaLights(bool bNewValue) { bAllowMegaLights = bNewValue; }

    // The direction light travels: the component's forward axis.
    FVector GetDirection() const { return GetForwardVector(); }
};

// A light with a position and a reach.
class ULocalLightComponent : public ULightComponent
{
    DECLARE_CLASS(ULocalLightComponent, ULightComponent)

    ULocalLightComponent();

    float AttenuationRadius = 1000.0f;
    ELightUnits IntensityUnits = ELightUnits::Candelas;
    // 0 keeps the intensity as set; 1 cancels the camera's exposure, so the light reads the same
    // brightness at any exposure.
    float InverseExposureBlend = 0.0f;

    void SetAttenuationRadius(float NewRadius) { AttenuationRadius = NewRadius; }
    void SetIntensityUnits(ELightUnits NewUnits) { IntensityUnits = NewUnits; }
    void SetInverseExposureBlend(float NewBlend) { InverseExposureBlend = NewBlend; }
};
