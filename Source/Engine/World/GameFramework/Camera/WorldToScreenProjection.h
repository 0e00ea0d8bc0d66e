#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

// A camera's world-to-window projection as the renderer draws it (horizontal field of view, the
// drawable's shape), set up once for many points.
struct FWorldToScreenProjection
{
    FWorldToScreenProjection() = default;
    FWorldToScreenProjection(const FVector& ViewLocation, const FRotator& ViewRotation, float FovDegrees,
                             int32 WidthPixels, int32 HeightPixels);

    // The window pixel (origin top left) where the point is seen; false for a point not in front of
    // the camera, or a view without a field of view.
    bool Project(const FVector& WorldLocation, FVector2D& OutScreenLocation) const;

    FVector ViewLocation = FVector::ZeroVector;
    FVector Forward = FVector::ZeroVector;
    FVector Right = FVector::ZeroVector;
    FVector Up = FVector::ZeroVector;
    double TanHalfFov = 0.0;
    int32 Width = 0;
    int32 Height = 0;
};
