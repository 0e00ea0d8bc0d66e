/*
 * Checks how bright effect materials must glow to fit the light in the scene. The expected value
 * is the light the key directional light casts on level ground, divided by pi, but at least 1.5
 * nits and at least the luminance measured for the frame before. That measurement travels from the
 * null back end through the frame hook and a view extension to the subsystem, which works out its
 * result once per frame. For that reason the tests tick the world after a change and before they
 * read the new value.
 */
#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "City/Environment/VertigyroEffectExposureViewExtension.h"
#include "Core/Console/IConsoleManager.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Backend/NullRenderBackend.h"
#include "Render/Backend/RenderFrameHook.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Materials/MaterialInterface.h"

#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// A world with one sun, and a back end whose measured luminance the test chooses. Hook holds a
// reference to Backend, so Backend has to be declared before it.
struct FExposureTestWorld
{
    // A pitch of -90 shines straight down and 0 shines along the horizon. The ground receives lux
    // times the sine of the angle below the horizon.
    explicit FExposureTestWorld(double SunPitch, float SunLux = 10.0f)
    {
        AActor* const Owner = World->SpawnActor<AActor>();
        Sun = NewObject<UDirectionalLightComponent>(Owner, "Sun");
        Sun->SetIntensity(SunLux);
        Sun->RegisterComponent();
        Sun->SetWorldRotation(FRotator(SunPitch, 0.0, 0.0));
        Exposure = UVertigyroEffectExposureSubsystem::Get(World.World);
        // A first frame, so the back end has drawn this world when the next view is set up.
        Hook.Tick(0.0f, World.World);
    }

    // One engine frame: the view is set up with what the back end measured for the frame before,
    // then the world ticks.
    void DrawFrame(float MeasuredNits)
    {
        // The measurement must be set before the hook runs, because the view reads it there; the
        // world tick then lets the subsystem use it.
        Backend.SetMeasuredSceneLuminanceNits(MeasuredNits);
        Hook.Tick(0.0f, World.World);
        World.Tick(1);
    }

    FTestWorld World;
    FNullRenderBackend Backend;
    FRenderFrameHook Hook{Backend};
    UDirectionalLightComponent* Sun = nullptr;
    UVertigyroEffectExposureSubsystem* Exposure = nullptr;
};

// The variable must be registered, since the pointer is used unchecked. The value stays set, so a
// test that changes one puts it back before it ends.
void SetConsole(const char* Name, const char* Value)
{
    IConsoleManager::Get().FindConsoleVariable(Name)->Set(Value);
}
} // namespace

TEST(VertigyroEffectExposure, KeyLightStraightDownLightsWhiteGround)
{
    FExposureTestWorld Test(-90.0);
    ASSERT_NE(Test.Exposure, nullptr);
    EXPECT_NEAR(Test.Exposure->GetKeyIlluminanceLux(), 10.0f, 1e-4f);
    // White ground under 10 lux reflects 10 / pi = 3.183 nits.
    EXPECT_NEAR(Test.Exposure->GetEffectEmissiveNits(), 3.1830987f, 1e-4f);
    EXPECT_FLOAT_EQ(Test.Exposure->GetMeasuredSceneLuminanceNits(), 0.0f);

    // A stronger light found later does not replace a live key light until the next search.
    AActor* const Owner = Test.World->SpawnActor<AActor>();
    UDirectionalLightComponent* const Brighter = NewObject<UDirectionalLightComponent>(Owner, "Brighter");
    Brighter->SetIntensity(1000.0f);
    Brighter->RegisterComponent();
    // Switching to the new light would give 1000 lux here instead of 10.
    Test.World.Tick(1);
    EXPECT_NEAR(Test.Exposure->GetKeyIlluminanceLux(), 10.0f, 1e-4f);
}

TEST(VertigyroEffectExposure, MeasuredFloorFromTheBackEnd)
{
    struct FCase
    {
        double SunPitch;
        float Measured;
        float Expected;
    };
    // A horizon sun gives no light on the ground: the floor of 1.5 or the measurement decides,
    // and the measurement counts up to what full daylight would give.
    for (const FCase& Case : {FCase{0.0, 0.0f, 1.5f}, FCase{0.0, 5.0f, 5.0f}, FCase{0.0, 100000.0f, 38197.184f},
                              FCase{0.0, 0.5f, 1.5f}, FCase{-90.0, 2.0f, 3.1830987f}})
    {
        FExposureTestWorld Test(Case.SunPitch);
        Test.DrawFrame(Case.Measured);
        EXPECT_NEAR(Test.Exposure->GetEffectEmissiveNits(), Case.Expected, Case.Expected * 1e-5f)
            << "measured " << Case.Measured << ", sun pitch " << Case.SunPitch;
    }

    // A frame without a measurement keeps the last one; the console switch turns the floor off.
    FExposureTestWorld Test(0.0);
    Test.DrawFrame(5.0f);
    // Zero means that nothing was measured, not that the scene is black, so 5 stays in force.
    Test.DrawFrame(0.0f);
    EXPECT_FLOAT_EQ(Test.Exposure->GetMeasuredSceneLuminanceNits(), 5.0f);
    SetConsole("Vertigyro.Effects.MeasuredFloor", "0");
    // The result is cached per frame, so the switch needs another frame to take effect.
    Test.DrawFrame(0.0f);
    EXPECT_FLOAT_EQ(Test.Exposure->GetEffectEmissiveNits(), 1.5f);
    SetConsole("Vertigyro.Effects.MeasuredFloor", "1");
}

TEST(VertigyroEffectExposure, BrightnessFactorsAndTheFrameCache)
{
    FExposureTestWorld Test(-90.0, 1000.0f);
    Test.World.Tick(1);
    const float Lit = Test.Exposure->GetEffectEmissiveNits();
    // 1000 lux / pi = 318.31 nits.
    EXPECT_NEAR(Lit, 318.30987f, 1e-2f);

    // Within one frame a console change is not seen; the next frame it is.
    SetConsole("Vertigyro.Effects.Brightness", "0");
    EXPECT_FLOAT_EQ(Test.Exposure->GetEffectEmissiveNits(), Lit);
    Test.World.Tick(1);
    // A factor of 0 removes the sunlight part, but the floor of 1.5 still holds.
    EXPECT_FLOAT_EQ(Test.Exposure->GetEffectEmissiveNits(), 1.5f);
    SetConsole("Vertigyro.Effects.Brightness", "1");

    // The brightness setting scales the sunlight part just as the console factor does, so 318.31
    // becomes 636.62.
    GetVertigyroSettingsForObject(Test.World.World)->EmissiveBrightness = 2.0f;
    Test.World.Tick(1);
    EXPECT_NEAR(Test.Exposure->GetEffectEmissiveNits(), 2.0f * Lit, 1e-2f);
}

TEST(VertigyroEffectExposure, AppliesEmissiveNitsToMaterials)
{
    UMaterialInterface* const Parent =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VertigyroParticleFX.M_VertigyroParticleFX");
    ASSERT_NE(Parent, nullptr);
    UMaterialInstanceDynamic* const Material = UMaterialInstanceDynamic::Create(Parent, nullptr);
    const FName Name("EmissiveNits");

    // Without a world: 120000 lux.
    UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(Material, nullptr, true);
    // 120000 / pi = 38197.184, the same figure that caps the measurement.
    EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(Name), 38197.184f);
    UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(Material, nullptr, false);
    EXPECT_NEAR(Material->K2_GetScalarParameterValue(Name), 38197.184f, 1e-2f);
    // A null material is accepted. There is no result to check; the call just has to return.
    UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(nullptr, nullptr, true);

    FExposureTestWorld Test(-30.0, 100.0f);
    Test.World.Tick(1);
    UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(Material, Test.World.World, false);
    // At 30 degrees below the horizon the ground gets half of the 100 lux, and 50 / pi is about
    // 15.9 nits.
    EXPECT_NEAR(Material->K2_GetScalarParameterValue(Name), 50.0f * 0.31830987f, 1e-3f);
    UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(Material, Test.World.World, true);
    EXPECT_NEAR(Material->K2_GetScalarParameterValue(Name), 50.0f * 0.31830987f, 1e-3f);
    Test.Sun->SetIntensity(0.0f);
    // Without this tick the cached result for the brighter sun would still be applied.
    Test.World.Tick(1);
    UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(Material, Test.World.World, true);
    EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(Name), 1.5f);
    Material->ConditionalBeginDestroy();
}

TEST(VertigyroEffectExposure, TheViewExtensionKeepsOnlyScreenViewsOfItsWorld)
{
    FTestWorld World;
    FTestWorld Other;
    FVertigyroEffectExposureViewExtension Extension(World.World);
    FSceneViewSetup View;
    View.World = World.World;
    View.LastAverageSceneLuminanceNits = 7.0f;
    Extension.SetupView(View);
    EXPECT_FLOAT_EQ(Extension.MeasuredLuminance, 7.0f);

    // The views below differ from the accepted one in a single respect at a time: another world, a
    // scene capture, a reflection capture, and last a measurement of 0. The flags are reset in
    // between so that no case hides another. A view let through by mistake would leave 50 or 0 in
    // place of 7.
    FSceneViewSetup Ignored = View;
    Ignored.LastAverageSceneLuminanceNits = 50.0f;
    Ignored.World = Other.World;
    Extension.SetupView(Ignored);
    Ignored.World = World.World;
    Ignored.bIsSceneCapture = true;
    Extension.SetupView(Ignored);
    Ignored.bIsSceneCapture = false;
    Ignored.bIsReflectionCapture = true;
    Extension.SetupView(Ignored);
    Ignored.bIsReflectionCapture = false;
    Ignored.LastAverageSceneLuminanceNits = 0.0f;
    Extension.SetupView(Ignored);
    EXPECT_FLOAT_EQ(Extension.MeasuredLuminance, 7.0f);
}
