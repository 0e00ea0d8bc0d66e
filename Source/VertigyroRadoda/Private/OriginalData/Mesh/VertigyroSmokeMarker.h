#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// One chimney smoke marker of a placed building, in the frame of whoever draws it.
struct FVertigyroSmokeMarker
{
    FVector Location = FVector(0.0, 0.0, 0.0);
    uint8 BurstKind = 0;
    // The highest marker of the object it came from; it carries the building's light.
    bool bTopOfObject = false;
};
