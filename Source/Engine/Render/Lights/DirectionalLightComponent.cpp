/*
 * Implements the directional light class and raises its default intensity from the base's 1 to 10.
 */
#include "Render/Lights/DirectionalLightComponent.h"

IMPLEMENT_CLASS(UDirectionalLightComponent);

UDirectionalLightComponent::UDirectionalLightComponent()
{
    Intensity = 10.0f;
}
