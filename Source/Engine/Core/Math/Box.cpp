/*
 * Grows, queries and transforms axis-aligned 3D boxes, and formats both the 3D and 2D box as text.
 * The += operators use bIsValid to tell an empty box from one at the origin, and the point-array
 * constructor simply folds over the first of them. The closest-point, distance and intersection
 * queries read Min and Max without checking bIsValid, so a default box acts there as a point at
 * the origin.
 */
#include "Core/Math/Box.h"

#include "Core/Math/Box2D.h"
#include "Core/Math/Matrix.h"
#include "Core/Math/Transform.h"
#include "Core/Strings/Printf.h"

FBox::FBox(const FVector* Points, int32 Count)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        *this += Points[Index];
    }
}

FBox& FBox::operator+=(const FVector& Other)
{
    if (bIsValid)
    {
        Min = FVector::Min(Min, Other);
        Max = FVector::Max(Max, Other);
    }
    else
    {
        // The first point replaces the default zero corners; taking a minimum and maximum against
        // them would pull the origin into the box.
        Min = Other;
        Max = Other;
        bIsValid = true;
    }
    return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
    if (bIsValid && Other.bIsValid)
    {
        Min = FVector::Min(Min, Other.Min);
        Max = FVector::Max(Max, Other.Max);
    }
    else if (Other.bIsValid)
    {
        *this = Other;
    }
    return *this;
}

FVector FBox::GetClosestPointTo(const FVector& Point) const
{
    return {FMath::Clamp(Point.X, Min.X, Max.X), FMath::Clamp(Point.Y, Min.Y, Max.Y),
            FMath::Clamp(Point.Z, Min.Z, Max.Z)};
}

double FBox::ComputeSquaredDistanceToPoint(const FVector& Point) const
{
    return FVector::DistSquared(Point, GetClosestPointTo(Point));
}

bool FBox::Intersect(const FBox& Other) const
{
    return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y ||
             Min.Z > Other.Max.Z || Other.Min.Z > Max.Z);
}

bool FBox::IntersectXY(const FBox& Other) const
{
    return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y);
}

FBox FBox::Overlap(const FBox& Other) const
{
    if (!Intersect(Other))
    {
        return FBox();
    }
    // The larger minimum and the smaller maximum bound the common part: X ranges 0 to 4 and 3 to 9
    // give 3 to 4. Boxes that only touch give a valid box with no thickness.
    return {FVector::Max(Min, Other.Min), FVector::Min(Max, Other.Max)};
}

FBox FBox::TransformBy(const FMatrix& M) const
{
    if (!bIsValid)
    {
        return FBox();
    }
    // Transform the centre, and widen the extent by the absolute axis contributions.
    const FVector Origin = (Max + Min) * 0.5;
    const FVector Extent = (Max - Min) * 0.5;
    const FVector NewOrigin = M.TransformPosition(Origin);
    FVector NewExtent;
    for (int32 Col = 0; Col < 3; ++Col)
    {
        // Absolute values stop rotated axes from cancelling: a quarter turn about Z takes an
        // extent of (1, 2, 3) to (2, 1, 3).
        NewExtent[Col] =
            std::fabs(Extent.X * M.M[0][Col]) + std::fabs(Extent.Y * M.M[1][Col]) + std::fabs(Extent.Z * M.M[2][Col]);
    }
    return {NewOrigin - NewExtent, NewOrigin + NewExtent};
}

FBox FBox::TransformBy(const FTransform& M) const
{
    return TransformBy(M.ToMatrixWithScale());
}

std::string FBox::ToString() const
{
    return Printf("IsValid=%s, Min=(%s), Max=(%s)", bIsValid ? "true" : "false", Min.ToString().c_str(),
                  Max.ToString().c_str());
}

std::string FBox2D::ToString() const
{
    return Printf("bIsValid=%s, Min=(%s), Max=(%s)", bIsValid ? "true" : "false", Min.ToString().c_str(),
                  Max.ToString().c_str());
}
