#pragma once

#include "World/ActorComponent.h"

// Sets the magnitude offset of the owning celestial vault's star field material. Does nothing on any other owner or
// when the material lacks "MagnitudeOffset".
class UVertigyroStarsComponent : public UActorComponent
{
    DECLARE_CLASS(UVertigyroStarsComponent, UActorComponent)

    UVertigyroStarsComponent();

    bool bOverrideMagnitudeOffset = true;
    float MagnitudeOffset = 0.0f;
    // The value last written (or found already in place).
    float AppliedMagnitudeOffset = 0.0f;

    void ApplyMagnitudeOffset();

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
    void OnRegister() override;
};
