#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

// The per-mode adjustment of a camera view.
struct FVertigyroCameraView
{
    // Extra look-target offset in the craft's yaw frame, cm.
    FVector Translation = FVector::ZeroVector;
    // Added to the view.
    FRotator Rotation = FRotator::ZeroRotator;
    // 0..2: how much the target offset follows zoom and look offsets.
    float ZoomVerticalFramingStrength = 1.0f;
    // 0 leaves the mode's own far distance.
    float MaxZoomDistanceCm = 0.0f;
};
