#pragma once

// Internal to the collision layer: the bridge between the engine's types and Bullet. Nothing
// outside Source/Engine/Collision includes this file.

#include "Collision/CollisionElement.h"
#include "Collision/CollisionShape.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <variant>
#include <vector>

// Section: conversions. Bullet's scalar is float with Debian's default package; the engine keeps
// doubles and converts at this seam only.

inline btVector3 ToBullet(const FVector& V)
{
    return btVector3(static_cast<btScalar>(V.X), static_cast<btScalar>(V.Y), static_cast<btScalar>(V.Z));
}

inline FVector FromBullet(const btVector3& V)
{
    return FVector(static_cast<double>(V.x()), static_cast<double>(V.y()), static_cast<double>(V.z()));
}

inline btQuaternion ToBullet(const FQuat& Q)
{
    return btQuaternion(static_cast<btScalar>(Q.X), static_cast<btScalar>(Q.Y), static_cast<btScalar>(Q.Z),
                        static_cast<btScalar>(Q.W));
}

inline btTransform ToBullet(const FQuat& Rotation, const FVector& Location)
{
    return btTransform(ToBullet(Rotation), ToBullet(Location));
}

// Section: triangle meshes.

struct FCollisionTriangleMeshBullet
{
    std::vector<btScalar> Vertices;
    std::vector<int> Indices;
    std::unique_ptr<btTriangleIndexVertexArray> MeshInterface;
    // Owned here rather than by the shape, and declared first so the shape goes before it.
    std::unique_ptr<btOptimizedBvh> Tree;
    std::unique_ptr<btBvhTriangleMeshShape> Shape;
};

// Section: elements in the world.

// Where an element is in the world and how big, once the component's transform is applied.
// Simple shapes carry their scaled sizes and no scale; a triangle mesh carries the scale.
struct FElementPose
{
    FQuat Rotation = FQuat::Identity;
    FVector Location = FVector::ZeroVector;
    FVector MeshScale = FVector::OneVector;
    FVector BoxExtent = FVector::ZeroVector;
    double Radius = 0.0;
    double HalfHeight = 0.0;
    // False for a degenerate scale or size: the element then collides with nothing.
    bool bValid = false;

    bool IsUnitMeshScale() const { return MeshScale.Equals(FVector::OneVector, 1e-9); }
    btTransform ToBulletTransform() const { return ToBullet(Rotation, Location); }
};

FElementPose ComputeElementPose(const FCollisionElement& Element, const FTransform& ComponentToWorld);

// The Bullet shape of an element at a pose. An unscaled triangle mesh uses the mesh's shared tree;
// everything else is made here and owned by the result.
struct FElementShape
{
    btCollisionShape* Shape = nullptr;
    std::unique_ptr<btCollisionShape> Owned;
};
bool MakeElementShape(const FCollisionElement& Element, const FElementPose& Pose, FElementShape& OutShape);

// The convex shape a sweep or an overlap query moves; null for a line or a shape of no size.
// Built in place: queries run many times a frame.
class FQueryShape
{
public:
    explicit FQueryShape(const FCollisionShape& Shape);
    FQueryShape(const FQueryShape&) = delete;
    FQueryShape& operator=(const FQueryShape&) = delete;

    btConvexShape* Get() { return Convex; }

private:
    std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShapeZ> Storage;
    btConvexShape* Convex = nullptr;
};
