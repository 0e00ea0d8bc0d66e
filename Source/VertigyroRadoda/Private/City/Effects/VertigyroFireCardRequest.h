#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// One burning point for the fire cards to draw.
struct FVertigyroFireCardRequest
{
    // The fire's identity; fires flicker apart by it.
    int32 Id = 0;
    // The foot of the fire, cm.
    FVector Location = FVector(0.0, 0.0, 0.0);
    // Multiplies the flame's points.
    float Scale = 1.0f;
    // Only its bit pattern counts, as a seed.
    float Phase = 0.0f;
    uint8 Flags = 0;
};
