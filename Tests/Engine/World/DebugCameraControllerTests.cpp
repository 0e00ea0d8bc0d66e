/*
 * Drives the free debug camera through a view override, which replaces the game's view while the
 * camera is on, through input steps that move it, and through its console command. The camera is
 * one object shared by the whole process, so each test holds a scope that switches it off at both
 * ends.
 */
#include "World/GameFramework/Camera/DebugCameraController.h"

#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/OutputDevice.h"

#include <gtest/gtest.h>

#if VERTIGYRO_WITH_DEBUG_CAMERA

namespace
{
FMinimalViewInfo MakeGameView()
{
    FMinimalViewInfo View;
    View.Location = FVector(100, 200, 300);
    View.Rotation = FRotator(10, 90, 5);
    View.FOV = 70.0f;
    View.AspectRatio = 2.0f;
    return View;
}

void ExpectNear(const FVector& Actual, const FVector& Expected)
{
    EXPECT_TRUE(Actual.Equals(Expected, 1e-3)) << Actual.ToString() << " vs " << Expected.ToString();
}

// The destructor also runs when a failed ASSERT leaves the test early, so the camera is not left
// on for the next one.
struct FDebugCameraScope
{
    FDebugCameraScope() { FDebugCameraController::Get().SetActive(false); }
    ~FDebugCameraScope() { FDebugCameraController::Get().SetActive(false); }
};
} // namespace

TEST(DebugCameraControllerTest, TakesTheGameViewOverOnlyWhileActiveAndStartsFromIt)
{
    FDebugCameraScope Scope;
    FDebugCameraController& Camera = FDebugCameraController::Get();
    FMinimalViewInfo View = MakeGameView();
    Camera.OverrideView(View);
    ExpectNear(View.Location, MakeGameView().Location);

    Camera.SetActive(true);
    // Switching on takes no view by itself; the first override afterwards supplies the starting
    // pose. The game's roll of 5 is dropped.
    Camera.OverrideView(View);
    ExpectNear(View.Location, FVector(100, 200, 300));
    EXPECT_DOUBLE_EQ(View.Rotation.Roll, 0.0) << "the free camera stays level";
    EXPECT_FLOAT_EQ(View.FOV, 70.0f);

    // The game camera moving on no longer shows; the aspect ratio still comes from the game.
    FMinimalViewInfo Moved = MakeGameView();
    Moved.Location = FVector(9999, 0, 0);
    Moved.AspectRatio = 1.5f;
    Camera.OverrideView(Moved);
    ExpectNear(Moved.Location, FVector(100, 200, 300));
    EXPECT_FLOAT_EQ(Moved.AspectRatio, 1.5f);

    Camera.Toggle();
    FMinimalViewInfo After = MakeGameView();
    Camera.OverrideView(After);
    ExpectNear(After.Location, MakeGameView().Location);
}

TEST(DebugCameraControllerTest, FliesAlongTheViewAtItsSpeedOverRealTime)
{
    FDebugCameraScope Scope;
    FDebugCameraController& Camera = FDebugCameraController::Get();
    FDebugCameraInput Input;
    // Input alone does not switch the camera on.
    Camera.ApplyInput(Input, 1.0f);
    EXPECT_FALSE(Camera.IsActive());

    Camera.SetActive(true);
    FMinimalViewInfo View;
    View.Rotation = FRotator(0, 90, 0);
    // Starts the camera at the origin with a yaw of 90, so forward is +Y and right is -X.
    Camera.OverrideView(View);
    const float Speed = Camera.GetSpeedCmPerSecond();

    Input.MoveForward = 1.0f;
    Camera.ApplyInput(Input, 0.1f);
    ExpectNear(Camera.GetView().Location, FVector(0, Speed * 0.1, 0));
    Input = FDebugCameraInput();
    Input.MoveRight = 1.0f;
    Input.MoveUp = -1.0f;
    Input.bFast = true;
    Camera.ApplyInput(Input, 0.1f);
    const double Fast = Speed * FDebugCameraController::FastFactor * 0.1;
    // Both axes move the full fast distance, as the direction is not normalised. Y remains from
    // the step before.
    ExpectNear(Camera.GetView().Location, FVector(-Fast, Speed * 0.1, -Fast));

    Input = FDebugCameraInput();
    Input.LookPitchDegrees = 500.0f;
    Input.LookYawDegrees = -100.0f;
    Input.SpeedSteps = 2;
    // With a frame time of zero, look and speed steps still apply in full: yaw goes from 90 to
    // -10, pitch stops at its limit, and two steps multiply the speed by 1.5625.
    Camera.ApplyInput(Input, 0.0f);
    EXPECT_DOUBLE_EQ(Camera.GetView().Rotation.Pitch, FDebugCameraController::PitchLimitDegrees);
    EXPECT_DOUBLE_EQ(Camera.GetView().Rotation.Yaw, -10.0);
    EXPECT_FLOAT_EQ(Camera.GetSpeedCmPerSecond(), Speed * 1.25f * 1.25f);
    Input.SpeedSteps = -1000;
    Camera.ApplyInput(Input, 0.0f);
    EXPECT_FLOAT_EQ(Camera.GetSpeedCmPerSecond(), FDebugCameraController::MinSpeedCmPerSecond);
}

TEST(DebugCameraControllerTest, ConsoleCommandSwitchesIt)
{
    FDebugCameraScope Scope;
    FStringOutputDevice Output;
    ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("ToggleDebugCamera", Output));
    EXPECT_TRUE(FDebugCameraController::Get().IsActive());
    // The command toggles, so "on" relies on the scope having switched the camera off first.
    EXPECT_EQ(Output.GetText(), "Debug camera on");
}

#endif
