#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"

#include <vector>

// A point of an effect's shape: a coloured dot (kind 23) or a selector burst (any other kind).
struct FVertigyroEffectPrimitivePoint
{
    // cm, in the object's space
    FVector Location = FVector::ZeroVector;
    uint8 Kind = 0;
    // A palette index for a dot, a burst kind for a burst.
    uint8 ColorIndex = 0;
};

// Two vertices draw a one-pixel line, more a flat fan.
struct FVertigyroEffectPrimitivePolygon
{
    std::vector<FVector> Vertices;
    FLinearColor Color = FLinearColor::White;
};

// The shape of an effect, taken from one original mesh object.
struct FVertigyroEffectPrimitive
{
    std::vector<FVertigyroEffectPrimitivePoint> Points;
    std::vector<FVertigyroEffectPrimitivePolygon> Polygons;
    // The largest extent of the object's vertices along an axis, at least 1.
    float SizeCm = 1.0f;
};
