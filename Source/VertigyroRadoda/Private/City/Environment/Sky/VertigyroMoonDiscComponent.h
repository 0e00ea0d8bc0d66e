#pragma once

#include "City/Environment/Sky/VertigyroSkyComponentBase.h"

// Sets the brightness (nits) of the owning celestial vault's moon disc material. Does nothing on any other owner or
// when the material lacks "Brightness".
class UVertigyroMoonDiscComponent : public UVertigyroSkyComponentBase
{
    DECLARE_CLASS(UVertigyroMoonDiscComponent, UVertigyroSkyComponentBase)

    bool bOverrideBrightness = true;
    float Brightness = 2000.0f;
    // The value last written (or found already in place).
    float AppliedBrightness = 0.0f;

    void ApplyBrightness();

protected:
    void Refresh() override { ApplyBrightness(); }
};
