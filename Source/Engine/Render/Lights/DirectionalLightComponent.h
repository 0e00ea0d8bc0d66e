#pragma once

#include "Render/Lights/LightComponent.h"

// Light from infinitely far along the component's forward axis (the sun or moon). Intensity is
// illuminance in lux.
class UDirectionalLightComponent : public ULightComponent
{
    DECLARE_CLASS(UDirectionalLightComponent, ULightComponent)

    UDirectionalLightComponent();

    // Angular diameter of the source in degrees.
    float LightSourceAngle = 0.5357f;
    bool bAtmosphereSunLight = false;
    int32 AtmosphereSunLightIndex = 0;

    void SetLightSourceAngle(float NewAngle) { LightSourceAngle = NewAngle; }
    void SetAtmosphereSunLight(bool bNewValue) { bAtmosphereSunLight = bNewValue; }
    void SetAtmosphereSunLightIndex(int32 NewIndex) { AtmosphereSunLightIndex = NewIndex; }
};
