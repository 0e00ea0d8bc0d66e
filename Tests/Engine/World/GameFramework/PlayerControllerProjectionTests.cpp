/*
 * Compares projected pixels with the perspective formula for a moved and turned camera, and
 * expects failure behind it or without a drawable area.
 */
#include "World/GameFramework/PlayerController.h"

#include "VertigyroRadoda/City/Lights/LightsTestView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(PlayerControllerProjection, ProjectsAsTheRendererSeesThroughTheCameraManager)
{
    FLightsTestView View;
    View.Player->PlayerCameraManager->SetFOV(60.0f);
    View.MoveCamera(FVector(100.0, 0.0, 0.0), FRotator(0.0, 90.0, 0.0));
    const double TanHalf = std::tan(30.0 * std::numbers::pi / 180.0);
    const double Aspect = 1920.0 / 1080.0;
    // Looking along +Y, right is world -X: 200 cm of depth, 50 cm to the right, 30 cm up.
    FVector2D Screen;
    ASSERT_TRUE(View.Player->ProjectWorldLocationToScreen(FVector(50.0, 200.0, 30.0), Screen));
    // TanHalf * 200 is about 115.47, so X is (1 + 0.433) * 960, about 1375.7. The field of view is
    // horizontal, hence Aspect appears only in Y: (1 - 0.462) * 540, about 290.6.
    EXPECT_NEAR(Screen.X, (1.0 + 50.0 / (TanHalf * 200.0)) * 960.0, 1e-6);
    EXPECT_NEAR(Screen.Y, (1.0 - 30.0 * Aspect / (TanHalf * 200.0)) * 540.0, 1e-6);

    EXPECT_FALSE(View.Player->ProjectWorldLocationToScreen(FVector(100.0, -10.0, 0.0), Screen)) << "behind";
    View.Backend.Size = FIntPoint(0, 0);
    EXPECT_FALSE(View.Player->ProjectWorldLocationToScreen(FVector(50.0, 200.0, 30.0), Screen)) << "no drawable";
}
