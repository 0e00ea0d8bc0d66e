#pragma once

#include "Collision/Scene/CollisionTriangleMesh.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"

#include <memory>

enum class ECollisionElementShape : uint8
{
    Box,
    Sphere,
    Capsule,
    TriangleMesh,
};

// One element of a primitive's collision geometry, placed in the component's space by
// LocalTransform. The component's world scale applies the way the shape components apply it: a
// box's extent per axis, a sphere's radius by the smallest axis, a capsule's radius by the smaller
// of X and Y and its half height by Z; a triangle mesh takes the full scale.
struct FCollisionElement
{
    ECollisionElementShape Shape = ECollisionElementShape::Box;
    FVector BoxExtent = FVector::ZeroVector;
    double Radius = 0.0;
    // Capsule half height including the caps, at least Radius.
    double HalfHeight = 0.0;
    std::shared_ptr<const FCollisionTriangleMesh> Mesh;
    FTransform LocalTransform;
    // Reported as the hit's Item (the instance index of an instanced mesh).
    int32 Item = INDEX_NONE;
    // Added to the triangle index for the hit's FaceIndex (a section's first face in its component).
    int32 FaceIndexBase = 0;
    // Seen by queries that do not trace complex collision. Simple shapes always are; a triangle
    // mesh only when it stands for simple collision too ("complex as simple").
    bool bSimpleCollision = true;
    // Seen by queries that trace complex collision.
    bool bComplexCollision = true;

    static FCollisionElement MakeBox(const FVector& Extent, const FTransform& Local = FTransform::Identity);
    static FCollisionElement MakeSphere(double InRadius, const FTransform& Local = FTransform::Identity);
    static FCollisionElement MakeCapsule(double InRadius, double InHalfHeight,
                                         const FTransform& Local = FTransform::Identity);
    static FCollisionElement MakeTriangleMesh(std::shared_ptr<const FCollisionTriangleMesh> InMesh,
                                              bool bUseAsSimpleCollision,
                                              const FTransform& Local = FTransform::Identity,
                                              int32 InItem = INDEX_NONE);

    bool IsConvex() const { return Shape != ECollisionElementShape::TriangleMesh; }
    // Same geometry and placement (used to skip rebuilding a shape that did not change).
    bool IsSameShape(const FCollisionElement& Other) const;
};
