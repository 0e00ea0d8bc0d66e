#include "Flight/VertigyroHelicopterPawn.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/HelicopterFlightWorld.h"
#include "Render/Lights/SpotLightComponent.h"

#include <gtest/gtest.h>

TEST(VertigyroHelicopterSearchLight, BeginPlaySizesTheConeFromTheBeamAndShinesUnitless)
{
    FTestWorld World(false);
    AVertigyroHelicopterPawn* const Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
    const USpotLightComponent* const Light = Pawn->SearchLightComponent;
    ASSERT_NE(Light, nullptr);
    EXPECT_FLOAT_EQ(Light->OuterConeAngle, 20.0f) << "the constructor's cone";
    EXPECT_FLOAT_EQ(Light->InnerConeAngle, 8.0f);

    World->BeginPlay();
    // 23 m wide at 47 m.
    EXPECT_NEAR(Light->OuterConeAngle, 13.7485f, 1e-3f);
    EXPECT_NEAR(Light->InnerConeAngle, 0.45f * 13.7485f, 1e-3f);
    EXPECT_FLOAT_EQ(Light->AttenuationRadius, 5200.0f);
    // The light cancels the exposure: read as candelas, 650000 lights the spot 625 times too bright.
    EXPECT_EQ(Light->IntensityUnits, ELightUnits::Unitless);
    EXPECT_FLOAT_EQ(Light->Intensity, 650000.0f);
    EXPECT_FLOAT_EQ(Light->InverseExposureBlend, 1.0f);
    EXPECT_TRUE(Light->GetLightColor().Equals(FLinearColor(1.0f, 0.94f, 0.58f, 1.0f), 0.004f));
}

TEST(VertigyroHelicopterSearchLight, BeamSettingsAreClampedIntoTheCone)
{
    FTestWorld World(false);
    AVertigyroHelicopterPawn* const Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
    const struct
    {
        const char* What;
        float LengthCm, WidthCm, RangeCm;
        float Outer, Inner, Radius;
    } Cases[] = {
        {"short and narrow beams grow to 1 m by 20 cm", 50.0f, 10.0f, 0.0f, 5.7106f, 2.5698f, 100.0f},
        {"a very wide beam stops at 80 degrees", 100.0f, 100000.0f, 5200.0f, 80.0f, 36.0f, 5200.0f},
        {"a needle keeps 2 degrees and an inner 1", 20000.0f, 20.0f, 5200.0f, 2.0f, 1.0f, 20000.0f},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Pawn->SearchLightBeamLengthCm = Case.LengthCm;
        Pawn->SearchLightBeamWidthCm = Case.WidthCm;
        Pawn->SearchLightRangeCm = Case.RangeCm;
        Pawn->ApplySearchLightSettings();
        EXPECT_NEAR(Pawn->SearchLightComponent->OuterConeAngle, Case.Outer, 1e-3f);
        EXPECT_NEAR(Pawn->SearchLightComponent->InnerConeAngle, Case.Inner, 1e-3f);
        EXPECT_FLOAT_EQ(Pawn->SearchLightComponent->AttenuationRadius, Case.Radius);
    }
}
