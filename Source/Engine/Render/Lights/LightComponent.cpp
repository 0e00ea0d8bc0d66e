/*
 * Implements the light base classes and starts local lights at 8, in their default unit of
 * candelas, instead of 1.
 */
#include "Render/Lights/LightComponent.h"

IMPLEMENT_CLASS(ULightComponentBase);
IMPLEMENT_CLASS(ULightComponent);
IMPLEMENT_CLASS(ULocalLightComponent);

ULocalLightComponent::ULocalLightComponent()
{
    Intensity = 8.0f;
}
