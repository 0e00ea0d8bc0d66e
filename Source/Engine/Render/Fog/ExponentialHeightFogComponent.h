/*
 * Stores the settings of one height fog as public fields with one-line setters. Nothing here
 * computes fog or announces a change: a setter overwrites its field, and whoever reads the
 * component next sees the new value. No setter clamps or checks its argument, so a reader has to
 * expect negative or out-of-range numbers.
 */
#pragma once

#include "Core/Math/Color.h"
#include "World/Components/SceneComponent.h"

// Fog whose density falls off exponentially with height above the component.
class UExponentialHeightFogComponent : public USceneComponent
{
    DECLARE_CLASS(UExponentialHeightFogComponent, USceneComponent)

    float FogDensity = 0.02f;
    float FogHeightFalloff = 0.2f;
    float FogMaxOpacity = 1.0f;
    float StartDistance = 0.0f;
    // 0: no cut-off.
    float FogCutoffDistance = 0.0f;
    FLinearColor FogInscatteringLuminance = FLinearColor(0.447f, 0.638f, 1.0f, 1.0f);
    float DirectionalInscatteringExponent = 4.0f;
    FLinearColor DirectionalInscatteringLuminance = FLinearColor(0.25f, 0.25f, 0.125f, 1.0f);
    // The two volumetric values below are stored whether or not this is set, so switching it on
    // uses whatever they were last given.
    bool bEnableVolumetricFog = false;
    float VolumetricFogScatteringDistribution = 0.2f;
    float VolumetricFogExtinctionScale = 1.0f;

    void SetFogDensity(float Value) { FogDensity = Value; }
    void SetFogHeightFalloff(float Value) { FogHeightFalloff = Value; }
    void SetFogMaxOpacity(float Value) { FogMaxOpacity = Value; }
    void SetStartDistance(float Value) { StartDistance = Value; }
    void SetFogCutoffDistance(float Value) { FogCutoffDistance = Value; }
    // Sets the inscattering luminance (the engine kept the colour name for the setter).
    void SetFogInscatteringColor(const FLinearColor& Value) { FogInscatteringLuminance = Value; }
    void SetDirectionalInscatteringExponent(float Value) { DirectionalInscatteringExponent = Value; }
    // Writes the luminance field in spite of its name, like SetFogInscatteringColor.
    void SetDirectionalInscatteringColor(const FLinearColor& Value) { DirectionalInscatteringLuminance = Value; }
    void SetVolumetricFog(bool bNewValue) { bEnableVolumetricFog = bNewValue; }
    void SetVolumetricFogScatteringDistribution(float Value) { VolumetricFogScatteringDistribution = Value; }
    void SetVolumetricFogExtinctionScale(float Value) { VolumetricFogExtinctionScale = Value; }
};
