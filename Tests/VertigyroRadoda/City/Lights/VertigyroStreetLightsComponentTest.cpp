/*
 * Checks street lamps that share one brightness, which follows the night alpha of a test world. A
 * test builds spots with MakeSpots, gives them to a component from MakeStreetLights, sets the
 * night and reads one number back through ShownIntensity. Full brightness is 9000, and hidden
 * lamps read as -1. Low power mode outlives a test, so the fixture's destructor switches it off.
 */
#include "City/Lights/VertigyroStreetLightsComponent.h"

#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Lights/SpotLightComponent.h"

#include "../Environment/DayNightTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Each spot stands 100 further along X than the last and hangs at its own cone height. The pairs
// {300, 40} and {500, 30} give spots at (0, 0, 300) and (100, 0, 500).
std::vector<FCityStreetLightSpot> MakeSpots(std::initializer_list<std::pair<float, float>> HeightsAndAngles)
{
    std::vector<FCityStreetLightSpot> Spots;
    for (const auto& [Height, Angle] : HeightsAndAngles)
    {
        FCityStreetLightSpot Spot;
        Spot.Location = FVector(100.0 * static_cast<double>(Spots.size()), 0.0, Height);
        Spot.ConeHeight = Height;
        Spot.ConeAngleDegrees = Angle;
        Spots.push_back(Spot);
    }
    return Spots;
}

UVertigyroStreetLightsComponent* MakeStreetLights(FTestWorld& World)
{
    AActor* const Owner = World->SpawnActor<AActor>();
    UVertigyroStreetLightsComponent* const Lights = NewObject<UVertigyroStreetLightsComponent>(Owner);
    Owner->SetRootComponent(Lights);
    Lights->RegisterComponent();
    return Lights;
}

// -1 when the lamps are hidden, else their shared intensity.
float ShownIntensity(const UVertigyroStreetLightsComponent& Lights)
{
    // Needs at least one lamp: on an empty list at() throws.
    const USpotLightComponent* const First = Lights.SpotLights.at(0);
    for (const USpotLightComponent* Light : Lights.SpotLights)
    {
        EXPECT_EQ(Light->IsVisible(), First->IsVisible());
        EXPECT_EQ(Light->Intensity, First->Intensity);
    }
    return First->IsVisible() ? First->Intensity : -1.0f;
}

class VertigyroStreetLightsComponentTest : public testing::Test
{
protected:
    ~VertigyroStreetLightsComponentTest() override { SetLowPowerMode(false); }

    // The tick after the new alpha lets the component take it up; without it the lamps would be
    // read too early.
    void SetNight(float Alpha)
    {
        Test.SetNightAlpha(Alpha);
        Test.World.Tick(1);
    }

    FDayNightTestWorld Test;
};
} // namespace

TEST_F(VertigyroStreetLightsComponentTest, LampsFollowTheNightAlpha)
{
    UVertigyroStreetLightsComponent* const Lights = MakeStreetLights(Test.World);
    Lights->SetStreetLights(MakeSpots({{300.0f, 40.0f}, {500.0f, 30.0f}}));
    ASSERT_EQ(Lights->SpotLights.size(), 2u);
    Test.DayNight->SetTimeOfDayHours(12.0f);
    Test.World.Tick(1);
    EXPECT_EQ(ShownIntensity(*Lights), -1.0f);
    // Lamps stay hidden at 0.01 and show at 0.0201, so the cut-off lies between the two. Just
    // above it they give 0.0201 x 9000 = 180.9.
    SetNight(0.01f);
    EXPECT_EQ(ShownIntensity(*Lights), -1.0f);
    SetNight(0.0201f);
    EXPECT_NEAR(ShownIntensity(*Lights), 0.0201f * 9000.0f, 0.5f);
    SetNight(1.0f);
    EXPECT_FLOAT_EQ(ShownIntensity(*Lights), 9000.0f);
    // Lit lamps light the frame.
    const FRenderScene Scene = GatherRenderScene(Test.World.World);
    // Whole lists are compared, so the order of the lamps counts and no other local light may be
    // in the scene.
    EXPECT_EQ(Scene.LocalLights,
              (std::vector<const ULocalLightComponent*>(Lights->SpotLights.begin(), Lights->SpotLights.end())));

    // The daytime scale is a floor, and the night alpha fills the 0.7 above it. Noon gives 0.3 x
    // 9000 = 2700 and half night gives 0.65 x 9000 = 5850.
    Lights->DaytimeIntensityScale = 0.3f;
    Test.DayNight->SetTimeOfDayHours(12.0f);
    Test.World.Tick(1);
    EXPECT_FLOAT_EQ(ShownIntensity(*Lights), 0.3f * 9000.0f);
    SetNight(0.5f);
    EXPECT_NEAR(ShownIntensity(*Lights), (0.5f * 0.7f + 0.3f) * 9000.0f, 1.0f);
}

TEST_F(VertigyroStreetLightsComponentTest, ASteadyNightTouchesNoLight)
{
    UVertigyroStreetLightsComponent* const Lights = MakeStreetLights(Test.World);
    Lights->SetStreetLights(MakeSpots({{300.0f, 40.0f}}));
    SetNight(0.5f);
    const float Applied = Lights->GetLastAppliedScale();
    // This step would change the intensity by only about 8.8 out of 9000. The applied scale must
    // stay exactly equal, not just close.
    SetNight(0.5f + 1.0f / 1024.0f);
    EXPECT_EQ(Lights->GetLastAppliedScale(), Applied);
}

TEST(VertigyroStreetLightsComponentNoDayNightTest, WithoutADayNightCycleLampsShineFully)
{
    // Outside any world there is no day-and-night subsystem to ask.
    UVertigyroStreetLightsComponent* const Lights = NewObject<UVertigyroStreetLightsComponent>();
    Lights->SetStreetLights(MakeSpots({{300.0f, 40.0f}}));
    EXPECT_FLOAT_EQ(ShownIntensity(*Lights), 9000.0f);
    // Nothing ticks here, so the spots are set again to bring the changed flag into effect.
    Lights->bEnabled = false;
    Lights->SetStreetLights(MakeSpots({{300.0f, 40.0f}}));
    EXPECT_EQ(ShownIntensity(*Lights), -1.0f);
    Lights->SetStreetLights({});
    // The component has no owner or world in this test, so the test destroys it and purges it by
    // hand.
    Lights->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST_F(VertigyroStreetLightsComponentTest, LowPowerSwitchActsOnTheSameFrame)
{
    UVertigyroStreetLightsComponent* const Lights = MakeStreetLights(Test.World);
    Lights->bDisableInLowPower = true;
    Lights->SetStreetLights(MakeSpots({{300.0f, 40.0f}}));
    SetNight(1.0f);
    ASSERT_FLOAT_EQ(ShownIntensity(*Lights), 9000.0f);
    // There is no tick between the switch and the check, so the component has to act on the switch
    // itself.
    SetLowPowerMode(true);
    EXPECT_EQ(ShownIntensity(*Lights), -1.0f);
    SetLowPowerMode(false);
    EXPECT_FLOAT_EQ(ShownIntensity(*Lights), 9000.0f);

    // Unregistered, the component no longer hears the switch.
    Lights->UnregisterComponent();
    SetLowPowerMode(true);
    // The lamp keeps the state it had when the component was unregistered, although low power is
    // now on.
    EXPECT_FLOAT_EQ(Lights->SpotLights[0]->Intensity, 9000.0f);
    EXPECT_TRUE(Lights->SpotLights[0]->IsVisible());
}

TEST_F(VertigyroStreetLightsComponentTest, ConesAndReachAreClamped)
{
    UVertigyroStreetLightsComponent* const Lights = MakeStreetLights(Test.World);
    Lights->SetStreetLights(MakeSpots({{30.0f, 2.0f}, {400.0f, 120.0f}}));
    ASSERT_EQ(Lights->SpotLights.size(), 2u);
    const USpotLightComponent& Short = *Lights->SpotLights[0];
    const USpotLightComponent& Tall = *Lights->SpotLights[1];
    // An angle of 2 is raised to 5 and one of 120 is lowered to 80. The inner cone is taken from
    // the clamped angle, 0.55 x 5 = 2.75, and not from the 2 asked for. A height of 30 still gets
    // a reach of 100.
    EXPECT_FLOAT_EQ(Short.OuterConeAngle, 5.0f);
    EXPECT_FLOAT_EQ(Short.InnerConeAngle, 0.55f * 5.0f);
    EXPECT_FLOAT_EQ(Tall.OuterConeAngle, 80.0f);
    EXPECT_FLOAT_EQ(Short.AttenuationRadius, 100.0f);
    EXPECT_FLOAT_EQ(Tall.AttenuationRadius, 1000.0f);
    // Pointing straight down.
    EXPECT_NEAR(Tall.GetForwardVector().Z, -1.0, 1e-9);

    Lights->SetStreetLights({});
    EXPECT_TRUE(Lights->SpotLights.empty());
    // An empty list must destroy the lamps and not merely drop them from the array.
    EXPECT_FALSE(IsValid(&Short));
}
