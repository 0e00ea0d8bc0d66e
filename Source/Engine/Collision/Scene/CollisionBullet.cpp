/*
 * Turns the engine's collision descriptions into Bullet shapes. For scene elements,
 * ComputeElementPose folds the component and local transforms into world sizes and decides
 * validity, then MakeElementShape builds or borrows a shape from that pose. FQueryShape skips the
 * pose step and builds a query's convex shape inside itself. Both paths share the box and capsule
 * size rules.
 */
#include "Collision/Scene/CollisionBullet.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sizes and scales below this make a shape that collides with nothing.
constexpr double MinElementSizeCm = 1e-4;
// Bullet keeps a rounding margin inside a box; never more than a quarter of its smallest side.
constexpr double BoxMarginCm = 0.04;

// A flat box still collides: its thin sides are raised to a sliver.
btVector3 GetBoxHalfExtent(const FVector& InExtent)
{
    return ToBullet(FVector::Max(InExtent, FVector(MinElementSizeCm)));
}

void SetBoxMargin(btBoxShape& Box, const FVector& InExtent)
{
    const FVector Extent = FVector::Max(InExtent, FVector(MinElementSizeCm));
    // A smallest half extent of 0.1 gives a margin of 0.025; from 0.16 upwards the 0.04 cap
    // applies.
    Box.setMargin(static_cast<btScalar>(std::min(BoxMarginCm, Extent.GetMin() * 0.25)));
}

btScalar GetCapsuleCylinderHeight(double Radius, double HalfHeight)
{
    // HalfHeight includes the caps, while Bullet wants the distance between cap centres: radius 30
    // and half height 90 give 120. A half height below the radius gives 0, a sphere.
    return static_cast<btScalar>(std::max(0.0, 2.0 * (HalfHeight - Radius)));
}

std::unique_ptr<btBoxShape> MakeBox(const FVector& Extent)
{
    auto Box = std::make_unique<btBoxShape>(GetBoxHalfExtent(Extent));
    SetBoxMargin(*Box, Extent);
    return Box;
}

std::unique_ptr<btCapsuleShapeZ> MakeCapsule(double Radius, double HalfHeight)
{
    return std::make_unique<btCapsuleShapeZ>(static_cast<btScalar>(Radius),
                                             GetCapsuleCylinderHeight(Radius, HalfHeight));
}
} // namespace

FElementPose ComputeElementPose(const FCollisionElement& Element, const FTransform& ComponentToWorld)
{
    FElementPose Pose;
    const FVector Scale = ComponentToWorld.GetScale3D();
    Pose.Location = ComponentToWorld.TransformPosition(Element.LocalTransform.GetLocation());
    Pose.Rotation = (ComponentToWorld.GetRotation() * Element.LocalTransform.GetRotation()).GetNormalized();
    const FVector AbsScale = Scale.GetAbs();
    switch (Element.Shape)
    {
    case ECollisionElementShape::Box:
        Pose.BoxExtent = (Element.BoxExtent * Element.LocalTransform.GetScale3D().GetAbs() * AbsScale).GetAbs();
        // Testing the largest side keeps flat boxes valid; only a box tiny on all three axes is
        // dropped.
        Pose.bValid = Pose.BoxExtent.GetMax() > MinElementSizeCm;
        break;
    case ECollisionElementShape::Sphere:
        // The smallest absolute axis scale wins, so radius 10 under scale (2, 3, -1) stays 10.
        Pose.Radius = Element.Radius * (Element.LocalTransform.GetScale3D() * Scale).GetAbsMin();
        Pose.bValid = Pose.Radius > MinElementSizeCm;
        break;
    case ECollisionElementShape::Capsule:
    {
        const FVector Combined = (Element.LocalTransform.GetScale3D() * Scale).GetAbs();
        Pose.Radius = Element.Radius * std::min(Combined.X, Combined.Y);
        // Never less than the radius: radius 20, half height 50 and scale (1, 2, 0.3) give radius
        // 20 and half height 20, not 15.
        Pose.HalfHeight = std::max(Pose.Radius, Element.HalfHeight * Combined.Z);
        Pose.bValid = Pose.Radius > MinElementSizeCm;
        break;
    }
    case ECollisionElementShape::TriangleMesh:
        // The sign is kept, unlike for the simple shapes, so a mirrored mesh stays mirrored.
        Pose.MeshScale = Element.LocalTransform.GetScale3D() * Scale;
        Pose.bValid = Element.Mesh && Pose.MeshScale.GetAbsMin() > 1e-8;
        break;
    }
    return Pose;
}

bool MakeElementShape(const FCollisionElement& Element, const FElementPose& Pose, FElementShape& OutShape)
{
    // Clears any earlier result, so an invalid pose leaves a null Shape, which LinkElement keeps
    // out of the world.
    OutShape = FElementShape();
    if (!Pose.bValid)
    {
        return false;
    }
    switch (Element.Shape)
    {
    case ECollisionElementShape::Box:
        OutShape.Owned = MakeBox(Pose.BoxExtent);
        break;
    case ECollisionElementShape::Sphere:
        OutShape.Owned = std::make_unique<btSphereShape>(static_cast<btScalar>(Pose.Radius));
        break;
    case ECollisionElementShape::Capsule:
        OutShape.Owned = MakeCapsule(Pose.Radius, Pose.HalfHeight);
        break;
    case ECollisionElementShape::TriangleMesh:
    {
        // A valid pose implies a non-null Mesh, as ComputeElementPose checked it.
        btBvhTriangleMeshShape* Tree = Element.Mesh->GetBullet().Shape.get();
        if (Pose.IsUnitMeshScale())
        {
            // Borrowed: Owned stays empty, so the mesh must outlive this shape. The scaled wrapper
            // below refers to the same tree and needs that too.
            OutShape.Shape = Tree;
            return true;
        }
        OutShape.Owned = std::make_unique<btScaledBvhTriangleMeshShape>(Tree, ToBullet(Pose.MeshScale));
        break;
    }
    }
    OutShape.Shape = OutShape.Owned.get();
    return OutShape.Shape != nullptr;
}

FQueryShape::FQueryShape(const FCollisionShape& Shape)
{
    // Convex stays null here and for a line, so callers must check Get().
    if (Shape.IsNearlyZero())
    {
        return;
    }
    switch (Shape.ShapeType)
    {
    case ECollisionShape::Box:
    {
        // Convex points into Storage, so it is valid only as long as this object; a member-wise
        // copy would point into the original.
        btBoxShape& Box = Storage.emplace<btBoxShape>(GetBoxHalfExtent(Shape.HalfExtent));
        SetBoxMargin(Box, Shape.HalfExtent);
        Convex = &Box;
        break;
    }
    case ECollisionShape::Sphere:
        Convex = &Storage.emplace<btSphereShape>(static_cast<btScalar>(Shape.Radius));
        break;
    case ECollisionShape::Capsule:
        Convex = &Storage.emplace<btCapsuleShapeZ>(static_cast<btScalar>(Shape.Radius),
                                                   GetCapsuleCylinderHeight(Shape.Radius, Shape.HalfHeight));
        break;
    case ECollisionShape::Line:
    default:
        break;
    }
}
