#pragma once

#include "Core/Math/Vector.h"

namespace ECollisionShape
{
enum Type : uint8
{
    Line,
    Box,
    Sphere,
    Capsule,
};
}

// The shape a sweep or an overlap query moves or places: a line (no extent), a box by its half
// extents, a sphere, or a capsule around the Z axis whose half height includes the caps.
struct FCollisionShape
{
    ECollisionShape::Type ShapeType = ECollisionShape::Line;
    FVector HalfExtent = FVector::ZeroVector;
    float Radius = 0.0f;
    float HalfHeight = 0.0f;

    static FCollisionShape MakeBox(const FVector& BoxHalfExtent);
    static FCollisionShape MakeSphere(float SphereRadius);
    // The half height is raised to the radius when it is smaller.
    static FCollisionShape MakeCapsule(float CapsuleRadius, float CapsuleHalfHeight);
    // Radius from the larger of X and Y, half height from Z.
    static FCollisionShape MakeCapsule(const FVector& Extent);

    void SetBox(const FVector& BoxHalfExtent) { *this = MakeBox(BoxHalfExtent); }
    void SetSphere(float SphereRadius) { *this = MakeSphere(SphereRadius); }
    void SetCapsule(float CapsuleRadius, float CapsuleHalfHeight)
    {
        *this = MakeCapsule(CapsuleRadius, CapsuleHalfHeight);
    }

    bool IsLine() const { return ShapeType == ECollisionShape::Line; }
    bool IsBox() const { return ShapeType == ECollisionShape::Box; }
    bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
    bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }
    // True for a line or a shape too small to sweep; queries treat it as a line.
    bool IsNearlyZero() const;

    FVector GetBox() const { return HalfExtent; }
    float GetSphereRadius() const { return Radius; }
    float GetCapsuleRadius() const { return Radius; }
    float GetCapsuleHalfHeight() const { return HalfHeight; }
    // Half the distance between the centres of the caps.
    float GetCapsuleAxisHalfLength() const { return HalfHeight > Radius ? HalfHeight - Radius : 0.0f; }
    // Half extents of the shape's local bounding box.
    FVector GetExtent() const;

    static const FCollisionShape LineShape;
};
