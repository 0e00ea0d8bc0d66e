#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Box.h"
#include "Core/Math/Vector.h"

struct FMeshTriangleBuffers;

// Points the pawn finds on its original meshes, each in the meshes' own frame (centimetres).

// Height above the body's frame where the rope hangs: the lowest point at which the vertical
// through the origin crosses a body triangle, a hair above it; the middle of the body's height
// when nothing crosses.
double FindRopeAnchorHeight(const FMeshTriangleBuffers& Body);

// Where the harness rope leaves the cannon bracket: under its outer side, pushed out to clear the
// body beside it. False without a bracket triangle or bounds.
bool FindBracketRopePoint(const FMeshTriangleBuffers& Bracket, const FMeshTriangleBuffers& Body, FVector& OutPoint);

// The front of the water cannon, centred on its front vertices. False without a triangle or bounds.
bool FindCannonMuzzlePoint(const FMeshTriangleBuffers& Cannon, FVector& OutPoint);

struct FAirframeCapsule
{
    float HalfHeightCm = 0.0f;
    float RadiusCm = 0.0f;
    // Where the model pivot goes so the model's lowest point sits on the capsule's bottom.
    double PivotZ = 0.0;
};

// The capsule around the model's bounds in the pivot's frame: no thinner than its radius allows
// and no smaller than the minima.
FAirframeCapsule FitAirframeCapsule(const FBox& ModelBounds, float MinHalfHeightCm, float MinRadiusCm);
