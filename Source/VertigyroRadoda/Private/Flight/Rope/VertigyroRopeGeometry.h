#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// The rope under the helicopter: 20 points, 25 cm apart, each a ball of 6.25 cm against the world.
namespace VertigyroRope
{
inline constexpr int32 PointCount = 20;
inline constexpr int32 LastPoint = PointCount - 1;
inline constexpr double SegmentCm = 25.0;
inline constexpr double PointRadiusCm = 6.25;
inline const FVector Down(0.0, 0.0, -1.0);

// How straight the rope hangs: 8 empty, more the fuller the bucket, never below 1. An empty
// capacity counts as an empty bucket.
double GetStiffness(int32 WaterPounds, int32 MaxLoadPounds, float LoadFactor);

// Where a hanging point wants to go this sub-step: towards the point above it by the tension, and
// down a segment less what its sideways pull straightens.
FVector PullPoint(const FVector& Previous, const FVector& Current, double Tension, double Stiffness);

// The point exactly one segment from the one above it, along the way to Point; straight down when
// the two (nearly) coincide.
FVector PlacePoint(const FVector& Previous, const FVector& Point);

// The unit direction from one point to the next; straight down when they coincide.
FVector GetHangDirection(const FVector& From, const FVector& To);
} // namespace VertigyroRope
