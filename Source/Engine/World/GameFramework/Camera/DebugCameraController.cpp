/*
 * Runs a free-look camera that replaces the drawn view while it is switched on. The console
 * command toggles one shared controller; the next OverrideView call copies the game's view as the
 * starting point, and from then on ApplyInput moves that private copy. Until that copy exists,
 * input is ignored.
 */
#include "World/GameFramework/Camera/DebugCameraController.h"

#if VERTIGYRO_WITH_DEBUG_CAMERA

#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Math/MathUtility.h"

#include <cmath>

namespace
{
const FAutoConsoleCommand ToggleDebugCameraCommand(
    "ToggleDebugCamera",
    "Switches the free-look debug camera on or off. While on: W/A/S/D move, Q/E down and up, hold the right "
    "mouse button to look, mouse wheel changes speed, Shift faster, Ctrl slower.",
    [](const std::vector<std::string>&, FOutputDevice& Ar)
    {
        FDebugCameraController& Camera = FDebugCameraController::Get();
        Camera.Toggle();
        Ar.Logf("Debug camera %s", Camera.IsActive() ? "on" : "off");
    });
} // namespace

FDebugCameraController& FDebugCameraController::Get()
{
    static FDebugCameraController Controller;
    return Controller;
}

void FDebugCameraController::SetActive(bool bNewActive)
{
    bActive = bNewActive;
    // Forgets the old view on every switch, so turning the camera on again starts from where the
    // game looks then. The chosen speed is kept.
    bHasView = false;
}

void FDebugCameraController::OverrideView(FMinimalViewInfo& InOutView)
{
    if (!bActive)
    {
        return;
    }
    if (!bHasView)
    {
        View = InOutView;
        View.Rotation.Roll = 0.0;
        // Pitch is normalized before clamping, so a stored 350 degrees counts as -10 instead of
        // being cut to 89.
        View.Rotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(View.Rotation.Pitch),
                                           -static_cast<double>(PitchLimitDegrees), PitchLimitDegrees);
        bHasView = true;
    }
    // The aspect settings are saved first because the next assignment overwrites the whole view.
    const FMinimalViewInfo GameView = InOutView;
    InOutView = View;
    InOutView.AspectRatio = GameView.AspectRatio;
    InOutView.bConstrainAspectRatio = GameView.bConstrainAspectRatio;
}

void FDebugCameraController::ApplyInput(const FDebugCameraInput& Input, float RealDeltaSeconds)
{
    if (!bActive || !bHasView)
    {
        return;
    }
    if (Input.SpeedSteps != 0)
    {
        // Steps multiply rather than add, which suits a wide speed range: from 2000, two steps up
        // give 2000 * 1.25 * 1.25 = 3125, and two steps down return to 2000.
        SpeedCmPerSecond =
            FMath::Clamp(SpeedCmPerSecond * std::pow(SpeedStepFactor, static_cast<float>(Input.SpeedSteps)),
                         MinSpeedCmPerSecond, MaxSpeedCmPerSecond);
    }
    View.Rotation.Yaw = FRotator::NormalizeAxis(View.Rotation.Yaw + Input.LookYawDegrees);
    View.Rotation.Pitch = FMath::Clamp(View.Rotation.Pitch + Input.LookPitchDegrees,
                                       -static_cast<double>(PitchLimitDegrees), PitchLimitDegrees);

    // A long hitch counts as at most a quarter second, so the camera cannot leap far in one frame.
    const float DeltaSeconds = FMath::Clamp(RealDeltaSeconds, 0.0f, 0.25f);
    float Speed = SpeedCmPerSecond;
    Speed *= Input.bFast ? FastFactor : 1.0f;
    Speed *= Input.bSlow ? SlowFactor : 1.0f;
    const FVector Forward = View.Rotation.Vector();
    // Built from yaw alone, so sideways movement stays level however far the view is pitched.
    // Forward movement does follow the pitch.
    const FVector Right = FRotator(0.0, View.Rotation.Yaw, 0.0).RotateVector(FVector(0.0, 1.0, 0.0));
    const FVector Move = Forward * FMath::Clamp(Input.MoveForward, -1.0f, 1.0f) +
                         Right * FMath::Clamp(Input.MoveRight, -1.0f, 1.0f) +
                         FVector(0.0, 0.0, 1.0) * FMath::Clamp(Input.MoveUp, -1.0f, 1.0f);
    View.Location += Move * static_cast<double>(Speed * DeltaSeconds);
}

#endif
