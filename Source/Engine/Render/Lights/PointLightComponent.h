/*
 * Adds falloff and source size settings to a local light, stored unchecked by inline setters. Spot
 * lights derive from this class, so a default changed here reaches them too.
 */
#pragma once

#include "Render/Lights/LightComponent.h"

class UPointLightComponent : public ULocalLightComponent
{
    DECLARE_CLASS(UPointLightComponent, ULocalLightComponent)

    // Physically based falloff; when off, LightFalloffExponent shapes the fade to the radius.
    bool bUseInverseSquaredFalloff = true;
    // Keeps its value while inverse squared falloff is on, so switching that off brings back the
    // last exponent set.
    float LightFalloffExponent = 8.0f;
    float SourceRadius = 0.0f;
    float SoftSourceRadius = 0.0f;
    float SourceLength = 0.0f;

    void SetUseInverseSquaredFalloff(bool bNewValue) { bUseInverseSquaredFalloff = bNewValue; }
    void SetLightFalloffExponent(float NewExponent) { LightFalloffExponent = NewExponent; }
    void SetSourceRadius(float NewRadius) { SourceRadius = NewRadius; }
    void SetSoftSourceRadius(float NewRadius) { SoftSourceRadius = NewRadius; }
    void SetSourceLength(float NewLength) { SourceLength = NewLength; }
};
