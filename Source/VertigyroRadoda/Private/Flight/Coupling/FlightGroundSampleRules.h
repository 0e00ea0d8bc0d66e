#pragma once

#include "Flight/Model/VertigyroFlightRecords.h"

// What the world tells the flight model about the ground under the craft, gathered by the pawn.
// Heights are world Z in centimetres.
struct FFlightGroundFindings
{
    float CraftZ = 0.0f;
    float UnitCm = 6.25f;
    bool bCitySample = false;
    float CityHeight = 0.0f;
    // A water tile with no standing building on it (a bridge or pier is not water).
    bool bCityWater = false;
    bool bSurfaceHit = false;
    float SurfaceHitZ = 0.0f;
    float SurfaceNormalZ = 0.0f;
    float LandingFlatNormalZ = 0.99f;
    // Holding the collective down lands the craft on whatever it finds, except water.
    bool bCollectiveDownHeld = false;
    int32 HeightAboveFire = 0;
};

// Without a city sample or a surface the ground counts as 100 m below the craft.
FVertigyroGroundSample ComposeFlightGroundSample(const FFlightGroundFindings& Findings);
