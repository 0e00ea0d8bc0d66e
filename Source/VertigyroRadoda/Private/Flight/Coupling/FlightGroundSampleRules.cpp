/*
 * Merges the pawn's findings about the ground into one fixed-point sample, starting from a
 * fallback that the city height and then the surface hit overwrite.
 */
#include "Flight/Coupling/FlightGroundSampleRules.h"

#include "Profile/FixedPoint/FlightFixedPoint.h"

namespace
{
constexpr float FallbackDepthCm = 10000.0f;
}

FVertigyroGroundSample ComposeFlightGroundSample(const FFlightGroundFindings& Findings)
{
    const float Unit = Findings.UnitCm;
    FVertigyroGroundSample Sample;
    // With the craft at 12000 cm and 6.25 cm per unit, the fallback is 2000 / 6.25 = 320 units.
    Sample.Terrain = Sample.Surface = ToFixed((Findings.CraftZ - FallbackDepthCm) / Unit);
    Sample.bLandable = true;
    Sample.bWater = false;
    if (Findings.bCitySample)
    {
        Sample.Terrain = Sample.Surface = ToFixed(Findings.CityHeight / Unit);
    }
    if (Findings.bSurfaceHit)
    {
        // Over the city only Surface moves to the hit, a roof for example, while Terrain keeps the
        // city height.
        Sample.Surface = ToFixed(Findings.SurfaceHitZ / Unit);
        if (!Findings.bCitySample)
        {
            Sample.Terrain = Sample.Surface;
        }
        Sample.bLandable = Findings.SurfaceNormalZ >= Findings.LandingFlatNormalZ;
        // Tested before the collective, so that holding it down cannot make water landable.
        if (Findings.bCityWater)
        {
            Sample.bWater = true;
            Sample.bLandable = false;
        }
        else if (Findings.bCollectiveDownHeld)
        {
            Sample.bLandable = true;
        }
    }
    Sample.HeightAboveFire = Findings.HeightAboveFire;
    return Sample;
}
