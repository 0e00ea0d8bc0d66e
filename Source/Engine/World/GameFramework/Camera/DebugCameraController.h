#pragma once

#include "World/GameFramework/Camera/CameraTypes.h"

// The free-look camera for a person inspecting a world: it takes the drawn view over from the
// player's camera until switched off, and never touches the game's own camera, pawn or input.
// Non-shipping builds only; code that uses it checks VERTIGYRO_WITH_DEBUG_CAMERA.
#if defined(VERTIGYRO_SHIPPING) && VERTIGYRO_SHIPPING
#define VERTIGYRO_WITH_DEBUG_CAMERA 0
#else
#define VERTIGYRO_WITH_DEBUG_CAMERA 1
#endif

#if VERTIGYRO_WITH_DEBUG_CAMERA

#include "Core/CoreTypes.h"

// One frame of input, already mapped from whatever device gave it.
struct FDebugCameraInput
{
    // -1..1 each: along the view direction, to the right of it, and straight up.
    float MoveForward = 0.0f;
    float MoveRight = 0.0f;
    float MoveUp = 0.0f;
    // Degrees to turn this frame; positive pitch looks up.
    float LookYawDegrees = 0.0f;
    float LookPitchDegrees = 0.0f;
    // Steps of the speed control (mouse wheel): each step changes the speed by a fixed factor.
    int32 SpeedSteps = 0;
    bool bFast = false;
    bool bSlow = false;
};

class FDebugCameraController
{
public:
    static constexpr float DefaultSpeedCmPerSecond = 2000.0f;
    static constexpr float MinSpeedCmPerSecond = 50.0f;
    static constexpr float MaxSpeedCmPerSecond = 500000.0f;
    static constexpr float SpeedStepFactor = 1.25f;
    static constexpr float FastFactor = 4.0f;
    static constexpr float SlowFactor = 0.25f;
    static constexpr float PitchLimitDegrees = 89.0f;

    // The process's one debug camera, driven by the console command ToggleDebugCamera and the
    // platform's keys.
    static FDebugCameraController& Get();

    bool IsActive() const { return bActive; }
    // Switching on starts from the next game view handed to OverrideView.
    void SetActive(bool bNewActive);
    void Toggle() { SetActive(!bActive); }

    // While active, replaces the view about to be drawn with the debug camera's (keeping the
    // view's aspect ratio settings); the first call after switching on copies the game's view.
    void OverrideView(FMinimalViewInfo& InOutView);
    // Moves and turns by one frame of input over real (undilated, unpaused) time.
    void ApplyInput(const FDebugCameraInput& Input, float RealDeltaSeconds);

    const FMinimalViewInfo& GetView() const { return View; }
    float GetSpeedCmPerSecond() const { return SpeedCmPerSecond; }

private:
    FMinimalViewInfo View;
    float SpeedCmPerSecond = DefaultSpeedCmPerSecond;
    bool bActive = false;
    bool bHasView = false;
};

#endif
