#pragma once

#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "World/Actor.h"

// The camera the pilot flies freely through the frozen city while reviewing a take. For now it
// gathers what the player controller feeds it; its tick, easing and placement come with review.
class AVertigyroReplayFreeCamera : public AActor
{
    DECLARE_CLASS(AVertigyroReplayFreeCamera, AActor)

    static constexpr double DefaultFieldOfViewDegrees = 90.0;
    static constexpr double MinFieldOfViewDegrees = 10.0;
    static constexpr double MaxFieldOfViewDegrees = 180.0;
    // Each step multiplies the field of view by (1 - ZoomStepFraction).
    static constexpr double ZoomStepFraction = 0.12;

    // Forward, right and up; gathered until the next tick.
    void AddMoveInput(const FVector& Input) { PendingMoveInput += Input; }
    // Amounts per frame (mouse counts), not per second.
    void AddLookInput(double Yaw, double Pitch)
    {
        PendingLookInput.X += Yaw;
        PendingLookInput.Y += Pitch;
    }
    // Positive steps zoom in.
    void Zoom(float Steps);

    FVector PendingMoveInput = FVector::ZeroVector;
    // X yaw, Y pitch.
    FVector2D PendingLookInput = FVector2D::ZeroVector;
    double TargetFieldOfView = DefaultFieldOfViewDegrees;
};
