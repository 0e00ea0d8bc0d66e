#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

struct FQuorlMeshObject;

// The plane of a bridge deck over one tile: height at a point (x, y) of the city actor's space is
// Height + (x - OriginX) SlopeX + (y - OriginY) SlopeY. Zero (not valid) where there is no deck.
struct FCityDeckPlane
{
    double OriginX = 0.0;
    double OriginY = 0.0;
    // Height change per centimetre along x and y.
    double SlopeX = 0.0;
    double SlopeY = 0.0;
    float Height = 0.0f;
    uint8 bValid = 0;

    // The deck's height at (X, Y), in single precision as the deck was drawn.
    float HeightAt(double X, double Y) const
    {
        return Height + static_cast<float>(X - OriginX) * static_cast<float>(SlopeX) +
               static_cast<float>(Y - OriginY) * static_cast<float>(SlopeY);
    }
};

// The deck of a road-bearing object placed at PlacementPoint: the highest of its road faces
// (kind 15, colour 48) under the point its deck markers (two-corner kind-20 faces of colour 112)
// mark, or under the placement point without markers, then at most 1 cm above the markers' mean
// height. The bridge ramps 376 to 379 ignore faces more than 1 cm above the placement point.
// False, with the plane zeroed, when no face lies under the point.
bool ComputeDeckPlane(const FQuorlMeshObject& Object, const FVector& PlacementPoint, float UnitsPerCentimeter,
                      float ObjectScale, FCityDeckPlane& OutPlane);
