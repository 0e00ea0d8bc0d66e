/*
 * Builds query shapes with cleaned-up sizes and answers questions about their size. The factories
 * start from a default shape, which is a line with zero sizes, and fill in only the fields their
 * type uses, so the other fields stay zero.
 */
#include "Collision/CollisionShape.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this a shape has no usable volume (the engine's threshold for "nearly zero").
constexpr double MinShapeSizeCm = 1.e-4;
} // namespace

const FCollisionShape FCollisionShape::LineShape;

FCollisionShape FCollisionShape::MakeBox(const FVector& BoxHalfExtent)
{
    FCollisionShape Shape;
    Shape.ShapeType = ECollisionShape::Box;
    // A negative half extent is mirrored rather than clamped: (-10, 20, 5) becomes (10, 20, 5).
    Shape.HalfExtent = BoxHalfExtent.GetAbs();
    return Shape;
}

FCollisionShape FCollisionShape::MakeSphere(float SphereRadius)
{
    FCollisionShape Shape;
    Shape.ShapeType = ECollisionShape::Sphere;
    Shape.Radius = std::max(0.0f, SphereRadius);
    return Shape;
}

FCollisionShape FCollisionShape::MakeCapsule(float CapsuleRadius, float CapsuleHalfHeight)
{
    FCollisionShape Shape;
    Shape.ShapeType = ECollisionShape::Capsule;
    Shape.Radius = std::max(0.0f, CapsuleRadius);
    // Uses the radius already clamped to zero or more. Radius 50 with half height 30 gives half
    // height 50, which is a sphere.
    Shape.HalfHeight = std::max(Shape.Radius, CapsuleHalfHeight);
    return Shape;
}

FCollisionShape FCollisionShape::MakeCapsule(const FVector& Extent)
{
    // An extent of (30, -40, 90) gives radius 40 and half height 90.
    return MakeCapsule(static_cast<float>(std::max(std::fabs(Extent.X), std::fabs(Extent.Y))),
                       static_cast<float>(std::fabs(Extent.Z)));
}

bool FCollisionShape::IsNearlyZero() const
{
    switch (ShapeType)
    {
    case ECollisionShape::Box:
        // A box counts as nearly zero only when all three sides are tiny; a flat plate still has
        // an extent to sweep.
        return HalfExtent.X <= MinShapeSizeCm && HalfExtent.Y <= MinShapeSizeCm && HalfExtent.Z <= MinShapeSizeCm;
    case ECollisionShape::Sphere:
        return Radius <= MinShapeSizeCm;
    case ECollisionShape::Capsule:
        // The radius alone decides, so a long capsule without thickness is handled as a line.
        return Radius <= MinShapeSizeCm;
    case ECollisionShape::Line:
    default:
        return true;
    }
}

FVector FCollisionShape::GetExtent() const
{
    switch (ShapeType)
    {
    case ECollisionShape::Box:
        return HalfExtent;
    case ECollisionShape::Sphere:
        return FVector(Radius);
    case ECollisionShape::Capsule:
        return FVector(Radius, Radius, HalfHeight);
    case ECollisionShape::Line:
    default:
        return FVector::ZeroVector;
    }
}
