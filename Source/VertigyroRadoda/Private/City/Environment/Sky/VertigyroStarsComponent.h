#pragma once

#include "City/Environment/Sky/VertigyroSkyComponentBase.h"

// Sets the magnitude offset of the owning celestial vault's star field material. Does nothing on any other owner or
// when the material lacks "MagnitudeOffset".
class UVertigyroStarsComponent : public UVertigyroSkyComponentBase
{
    DECLARE_CLASS(UVertigyroStarsComponent, UVertigyroSkyComponentBase)

    bool bOverrideMagnitudeOffset = true;
    float MagnitudeOffset = 0.0f;
    // The value last written (or found already in place).
    float AppliedMagnitudeOffset = 0.0f;

    void ApplyMagnitudeOffset();

protected:
    void Refresh() override { ApplyMagnitudeOffset(); }
};
