#pragma once

#include "Core/Math/Vector.h"

// One street lamp's light cone, derived from the lamp object the city placed.
struct FCityStreetLightSpot
{
    // The top of the light cone, cm, relative to the street-light component.
    FVector Location = FVector(0.0, 0.0, 0.0);
    float ConeHeight = 0.0f;
    // The cone's half-angle.
    float ConeAngleDegrees = 0.0f;
};
