#pragma once

// Internal to the collision layer: exact line tests against one element, in double precision.

#include "Collision/CollisionElement.h"
#include "Collision/Scene/CollisionBullet.h"

struct FElementRayHit
{
    // Fraction of the segment.
    double Time = 1.0;
    FVector ImpactPoint = FVector::ZeroVector;
    // Facing the start of the segment.
    FVector ImpactNormal = FVector::ZeroVector;
    int32 FaceIndex = INDEX_NONE;
    // The segment starts inside the (convex) element.
    bool bStartPenetrating = false;
};

// The first point of the segment Start + Delta * t, 0 <= t <= MaxTime, on the element at its pose.
// Triangles are hit from either side; a segment starting inside a box, sphere or capsule hits at
// once with its normal against the segment.
bool RaycastElement(const FCollisionElement& Element, const FElementPose& Pose, const FVector& Start,
                    const FVector& Delta, double MaxTime, FElementRayHit& OutHit);
