#pragma once

#include "Core/Math/Vector.h"

struct FQuorlMeshObject;

// One street lamp's light cone, derived from the lamp object the city placed.
struct FCityStreetLightSpot
{
    // The top of the light cone, cm, relative to the street-light component.
    FVector Location = FVector(0.0, 0.0, 0.0);
    float ConeHeight = 0.0f;
    // The cone's half-angle.
    float ConeAngleDegrees = 0.0f;
};

// The light cone of a street-lamp object from its kind-11 faces, relative to the object's
// placement point (turned by 180 degrees with bTurn): the top at the highest point over the centre
// of the highest tenth, the half-angle reaching the widest point of the lowest tenth. False when
// there are fewer than two points or no height.
bool ExtractStreetLightSpot(const FQuorlMeshObject& Object, float UnitsPerCentimeter, float ObjectScale, bool bTurn,
                            FCityStreetLightSpot& OutSpot);
