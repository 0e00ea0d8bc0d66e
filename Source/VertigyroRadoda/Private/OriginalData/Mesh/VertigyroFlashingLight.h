#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

// One blinking light of an original mesh, in the frame of whoever draws it.
struct FVertigyroFlashingLight
{
    FVector Location = FVector(0.0, 0.0, 0.0);
    // The light face's original palette index; it picks the light's step in the blink cycle.
    uint8 PaletteIndex = 0;
    FLinearColor Color = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
    bool bCastPointLight = true;
};
