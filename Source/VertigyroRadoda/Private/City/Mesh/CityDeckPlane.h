#pragma once

#include "Core/CoreTypes.h"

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
};
