#pragma once

#include "Render/Lights/PointLightComponent.h"

// A point light limited to a cone along its forward axis. Angles are half-angles in degrees, as
// set; the back ends clamp them to what they can draw.
class USpotLightComponent : public UPointLightComponent
{
    DECLARE_CLASS(USpotLightComponent, UPointLightComponent)

    float InnerConeAngle = 0.0f;
    float OuterConeAngle = 44.0f;

    void SetInnerConeAngle(float NewInnerConeAngle) { InnerConeAngle = NewInnerConeAngle; }
    void SetOuterConeAngle(float NewOuterConeAngle) { OuterConeAngle = NewOuterConeAngle; }
};
