/*
 * Decides whether a pose has changed enough to be worth storing, comparing indices and flags
 * exactly and floats with a tolerance.
 */
#include "Replay/Hooks/VertigyroReplaySample.h"

#include <cmath>

namespace
{
constexpr float FloatTolerance = 0.05f;

bool DiffersBeyondTolerance(float A, float B)
{
    return std::fabs(A - B) > FloatTolerance;
}

// Each axis is judged alone: a move of 0.04 on all three is no change, while 0.06 on one is.
bool DiffersBeyondTolerance(const float (&A)[3], const float (&B)[3])
{
    return DiffersBeyondTolerance(A[0], B[0]) || DiffersBeyondTolerance(A[1], B[1]) ||
           DiffersBeyondTolerance(A[2], B[2]);
}
} // namespace

bool FVertigyroReplaySample::Differs(const FVertigyroReplaySample& Other) const
{
    if (NameIndex != Other.NameIndex || SubIndex != Other.SubIndex || Flags != Other.Flags || Extra != Other.Extra)
    {
        return true;
    }
    return DiffersBeyondTolerance(Location, Other.Location) || DiffersBeyondTolerance(Rotation, Other.Rotation) ||
           DiffersBeyondTolerance(VisualRotation, Other.VisualRotation) ||
           DiffersBeyondTolerance(AuxAngleA, Other.AuxAngleA) || DiffersBeyondTolerance(AuxAngleB, Other.AuxAngleB);
}
