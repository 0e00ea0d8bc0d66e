/*
 * Runs the day cycle actors in a test world, once as a clock and once as the source of the sky.
 * The clock test changes the hour through frames, play rate, pausing and set calls, each check
 * building on the hour before it. The sky test sets the hour directly, then reads the lights and
 * the gathered render scene.
 */
#include "Render/Backend/RenderScene.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Sky/MoonDiscComponent.h"
#include "Render/Sky/SkyAtmosphereComponent.h"
#include "Render/Sky/StarFieldComponent.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

TEST(DaySequenceActor, AdvancesTheClockByPlayRateAndCycleLength)
{
    FTestWorld World;
    ADaySequenceActor* const Sequence = World->SpawnActor<ADaySequenceActor>();
    EXPECT_FLOAT_EQ(Sequence->GetTimeOfDay(), 12.0f);
    // 24 hours in 10 minutes: 0.04 hours per second.
    World.Tick(10, 0.5f);
    // Ten frames of 0.5 s are 5 s, and 5 x 0.04 adds 0.2 hours to the starting 12.
    EXPECT_NEAR(Sequence->GetTimeOfDay(), 12.2f, 1e-4f);
    Sequence->SetPlayRate(2.0f);
    World.Tick(1, 1.0f);
    // One second at double rate adds 0.08 hours.
    EXPECT_NEAR(Sequence->GetTimeOfDay(), 12.28f, 1e-4f);
    Sequence->Pause();
    World.Tick(3, 1.0f);
    EXPECT_NEAR(Sequence->GetTimeOfDay(), 12.28f, 1e-4f);
    Sequence->Play();
    // Play comes first, so that only this flag holds the clock.
    Sequence->bRunDayCycle = false;
    World.Tick(3, 1.0f);
    EXPECT_NEAR(Sequence->GetTimeOfDay(), 12.28f, 1e-4f);

    // Set hours wrap into the day; the end of the day itself stays.
    Sequence->SetTimeOfDay(-2.0f);
    EXPECT_FLOAT_EQ(Sequence->GetTimeOfDay(), 22.0f);
    Sequence->SetTimeOfDay(24.0f);
    EXPECT_FLOAT_EQ(Sequence->GetTimeOfDay(), 24.0f);
    Sequence->DayLength = FDaySequenceTime{};
    EXPECT_FLOAT_EQ(Sequence->GetDayLength(), 24.0f);
}

TEST(DaySequenceActor, SunFollowsTheHourAndTheSkyIsGathered)
{
    FTestWorld World;
    ACelestialVaultDaySequenceActor* const Sequence = World->SpawnActor<ACelestialVaultDaySequenceActor>();
    Sequence->SetTimeOfDay(12.0f);
    // The sun's forward vector is the way its light travels: down at noon, up from below the
    // horizon at midnight. The moon's points towards the moon, so up means risen.
    EXPECT_LT(Sequence->SunComponent->GetForwardVector().Z, -0.8);
    EXPECT_FLOAT_EQ(Sequence->SunComponent->Intensity, Sequence->SunIlluminanceLux);
    Sequence->SetTimeOfDay(0.0f);
    EXPECT_GT(Sequence->SunComponent->GetForwardVector().Z, 0.8);
    EXPECT_FLOAT_EQ(Sequence->SunComponent->Intensity, 0.0f);
    // At night the moon stands above the horizon.
    EXPECT_GT(Sequence->MoonComponent->GetForwardVector().Z, 0.5);

    const FRenderScene Scene = GatherRenderScene(World.World);
    EXPECT_EQ(Scene.Sky, Sequence->SkyAtmosphereComponent);
    EXPECT_EQ(Scene.MoonDisc, Sequence->MoonComponent);
    EXPECT_EQ(Scene.StarField, Sequence->StarsComponent);
    EXPECT_EQ(Scene.Fog, Sequence->ExponentialHeightFogComponent);
    ASSERT_NE(Sequence->MoonComponent->GetMaterial(0), nullptr);
    // Starts at 0, so the 2000 has to come from the material.
    float Brightness = 0.0f;
    EXPECT_TRUE(Sequence->MoonComponent->GetMaterial(0)->GetScalarParameterValue(FName("Brightness"), Brightness));
    EXPECT_FLOAT_EQ(Brightness, 2000.0f);
}
