#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "World/Actor.h"

#include <functional>

class UCameraComponent;

// The camera the pilot flies freely through the frozen city while reviewing a take. The world's
// time barely moves during review, so the camera eases on its own real frame time.
class AVertigyroReplayFreeCamera : public AActor
{
    DECLARE_CLASS(AVertigyroReplayFreeCamera, AActor)

public:
    static constexpr double MoveSpeedCmPerSecond = 1400.0;
    static constexpr double LookDegreesPerUnit = 2.2;
    // Each step multiplies the field of view by (1 - ZoomStepFraction).
    static constexpr double ZoomStepFraction = 0.12;
    static constexpr double RotationEasing = 22.0;
    static constexpr double VelocityEasing = 22.0;
    static constexpr double FieldOfViewEasing = 9.0;
    static constexpr double SmoothRotationEasing = 3.0;
    static constexpr double SmoothVelocityEasing = 2.2;
    static constexpr double SmoothFieldOfViewEasing = 1.6;
    static constexpr double PitchLimitDegrees = 89.0;
    static constexpr double DefaultFieldOfViewDegrees = 90.0;
    static constexpr double MinFieldOfViewDegrees = 10.0;
    static constexpr double MaxFieldOfViewDegrees = 180.0;
    // A longer frame (a hitch, a breakpoint) moves the camera as if this much had passed.
    static constexpr double MaxFrameSeconds = 0.1;

    AVertigyroReplayFreeCamera();

    void Tick(float DeltaSeconds) override;

    // Forward, right and up; gathered until the next tick.
    void AddMoveInput(const FVector& Input);
    // Amounts per frame (mouse counts), not per second.
    void AddLookInput(double Yaw, double Pitch);
    // Positive steps zoom in.
    void Zoom(float Steps);
    // Turning smooth mode on stops the camera where it is, so nothing swings.
    void SetSmooth(bool bInSmooth);
    bool IsSmooth() const { return bSmooth; }
    // Jumps there at once, level (no roll); the field of view stays.
    void PlaceAt(const FVector& Location, const FRotator& Rotation);

    void SetClockForTesting(std::function<double()> InClock) { Clock = std::move(InClock); }

    UCameraComponent* CameraComponent = nullptr;

    FVector PendingMoveInput = FVector::ZeroVector;
    // X yaw, Y pitch.
    FVector2D PendingLookInput = FVector2D::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    FRotator TargetRotation = FRotator::ZeroRotator;
    FRotator CurrentRotation = FRotator::ZeroRotator;
    double TargetFieldOfView = DefaultFieldOfViewDegrees;
    double CurrentFieldOfView = DefaultFieldOfViewDegrees;

private:
    void EaseRotation(double FrameSeconds);
    FVector TakeMoveDirection();
    void EaseFieldOfView(double FrameSeconds);

    std::function<double()> Clock;
    bool bSmooth = false;
    bool bHasClockStamp = false;
    double LastClockStamp = 0.0;
};
