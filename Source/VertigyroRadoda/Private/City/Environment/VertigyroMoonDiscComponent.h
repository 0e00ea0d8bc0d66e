#pragma once

#include "World/ActorComponent.h"

// Sets the brightness (nits) of the owning celestial vault's moon disc material. Does nothing on any other owner or
// when the material lacks "Brightness".
class UVertigyroMoonDiscComponent : public UActorComponent
{
    DECLARE_CLASS(UVertigyroMoonDiscComponent, UActorComponent)

    UVertigyroMoonDiscComponent();

    bool bOverrideBrightness = true;
    float Brightness = 2000.0f;
    // The value last written (or found already in place).
    float AppliedBrightness = 0.0f;

    void ApplyBrightness();

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
    void OnRegister() override;
};
