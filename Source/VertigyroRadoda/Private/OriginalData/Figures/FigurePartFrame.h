#pragma once

#include "Core/Math/Vector.h"

struct FFigurePartAdjustment;

// The local frame of one stick-figure part laid along a segment, and the transforms that apply a
// part's adjustment in it. Double precision throughout. A frame need not be orthonormal (the width
// factor skews it), so conversions treat it as a general basis.
struct FPartFrame
{
    FVector X = FVector(1.0, 0.0, 0.0);
    FVector Y = FVector(0.0, 1.0, 0.0);
    FVector Z = FVector(0.0, 0.0, 1.0);

    FVector ToWorld(const FVector& Local) const;
    // Solved by Cramer's rule; no guard for a degenerate frame (MakePartFrame never gives one).
    FVector ToLocal(const FVector& World) const;
};

// Z along A to B (up for a segment of 1e-4 or less), Y across it and X completing the frame, with
// the world-x components of X and Y scaled by WidthFactor. With a factor of 1 the frame is
// orthonormal and X x Y = -Z.
FPartFrame MakePartFrame(const FVector& A, const FVector& B, float WidthFactor);

// Point scaled by the adjustment's Scale about Centre in the frame, then shifted by
// OffsetFactor * Offset along the world axes.
FVector AdjustPartPoint(const FFigurePartAdjustment& Adjustment, const FVector& Point, const FVector& Centre,
                        double OffsetFactor, const FPartFrame& Frame);

// The normal under the same scaling (inverse transpose), unit length or zero.
FVector AdjustPartNormal(const FPartFrame& Frame, const FVector& Normal, const FVector& Scale);

// Squared length exactly 1: unchanged; at least 1e-8: unit length; shorter: zero.
inline FVector SafeUnit(const FVector& Vector)
{
    return Vector.GetSafeNormal(1e-8);
}
