/*
 * Feeds one composing function a table of findings about the ground under a craft and checks the
 * terrain, surface, landing and water answers. The heights and the unit are the same for every
 * row, so rows differ only in which sources exist, the slope and the collective. Terrain comes
 * from the city and surface from the hit; when one source is absent, the other supplies both
 * heights.
 */
#include "Flight/Coupling/FlightGroundSampleRules.h"

#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <gtest/gtest.h>

TEST(FlightGroundSampleRulesTest, SourcesAndLandabilityInOrder)
{
    struct FCase
    {
        const char* Name;
        bool bCity;
        bool bCityWater;
        bool bHit;
        float NormalZ;
        bool bDownHeld;
        // Whole flight units, centimetres over 6.25: the city is 125 / 6.25 = 20 and the hit 625 /
        // 6.25 = 100. With neither, 10000 cm below the craft is 200 - 1600 = -1400.
        int32 Terrain, Surface;
        bool bLandable, bWater;
    };
    // Craft at Z 1250, unit 6.25; city ground at 125, a surface hit at 625.
    const FCase Cases[] = {
        {"nothing: 100 m below", false, false, false, 0.0f, false, -1400, -1400, true, false},
        {"city only", true, false, false, 0.0f, false, 20, 20, true, false},
        {"city water without a surface hit", true, true, false, 0.0f, false, 20, 20, true, false},
        {"roof over the city", true, false, true, 1.0f, false, 20, 100, true, false},
        {"roof without a city", false, false, true, 0.99f, false, 100, 100, true, false},
        {"steep surface", true, false, true, 0.7f, false, 20, 100, false, false},
        {"steep surface, collective down", true, false, true, 0.7f, true, 20, 100, true, false},
        {"water", true, true, true, 1.0f, false, 20, 100, false, true},
        {"water, collective down", true, true, true, 1.0f, true, 20, 100, false, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FFlightGroundFindings Findings;
        Findings.CraftZ = 1250.0f;
        Findings.UnitCm = 6.25f;
        Findings.bCitySample = Case.bCity;
        Findings.CityHeight = 125.0f;
        Findings.bCityWater = Case.bCityWater;
        Findings.bSurfaceHit = Case.bHit;
        Findings.SurfaceHitZ = 625.0f;
        Findings.SurfaceNormalZ = Case.NormalZ;
        Findings.bCollectiveDownHeld = Case.bDownHeld;
        // No other input yields 7, so finding it in the sample shows that the value is carried
        // through unchanged.
        Findings.HeightAboveFire = 7;
        const FVertigyroGroundSample Sample = ComposeFlightGroundSample(Findings);
        EXPECT_EQ(Sample.Terrain, FixedFromWhole(Case.Terrain));
        EXPECT_EQ(Sample.Surface, FixedFromWhole(Case.Surface));
        EXPECT_EQ(Sample.bLandable, Case.bLandable);
        EXPECT_EQ(Sample.bWater, Case.bWater);
        EXPECT_EQ(Sample.HeightAboveFire, 7);
    }
}
