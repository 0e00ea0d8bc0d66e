/*
 * Builds collision elements with dimensions forced into a valid range, and compares their shapes.
 * The factories leave unmentioned fields at their defaults, so boxes, spheres and capsules are
 * seen by both simple and complex queries.
 */
#include "Collision/CollisionElement.h"

FCollisionElement FCollisionElement::MakeBox(const FVector& Extent, const FTransform& Local)
{
    FCollisionElement Element;
    Element.Shape = ECollisionElementShape::Box;
    // Extents are half sizes without a sign: (-50, 20, 10) becomes (50, 20, 10).
    Element.BoxExtent = Extent.GetAbs();
    Element.LocalTransform = Local;
    return Element;
}

FCollisionElement FCollisionElement::MakeSphere(double InRadius, const FTransform& Local)
{
    FCollisionElement Element;
    Element.Shape = ECollisionElementShape::Sphere;
    // Written as a comparison so that NaN, like a negative radius, becomes zero.
    Element.Radius = InRadius > 0.0 ? InRadius : 0.0;
    Element.LocalTransform = Local;
    return Element;
}

FCollisionElement FCollisionElement::MakeCapsule(double InRadius, double InHalfHeight, const FTransform& Local)
{
    FCollisionElement Element;
    Element.Shape = ECollisionElementShape::Capsule;
    Element.Radius = InRadius > 0.0 ? InRadius : 0.0;
    // The half height includes the caps, so it cannot be below the radius: radius 40 with half
    // height 30 gives 40, which is a sphere.
    Element.HalfHeight = InHalfHeight > Element.Radius ? InHalfHeight : Element.Radius;
    Element.LocalTransform = Local;
    return Element;
}

FCollisionElement FCollisionElement::MakeTriangleMesh(std::shared_ptr<const FCollisionTriangleMesh> InMesh,
                                                      bool bUseAsSimpleCollision, const FTransform& Local, int32 InItem)
{
    FCollisionElement Element;
    Element.Shape = ECollisionElementShape::TriangleMesh;
    Element.Mesh = std::move(InMesh);
    Element.LocalTransform = Local;
    Element.Item = InItem;
    Element.bSimpleCollision = bUseAsSimpleCollision;
    Element.bComplexCollision = true;
    return Element;
}

bool FCollisionElement::IsSameShape(const FCollisionElement& Other) const
{
    // Meshes are compared by pointer, so equal triangles held in two objects count as different
    // shapes.
    return Shape == Other.Shape && BoxExtent == Other.BoxExtent && Radius == Other.Radius &&
           HalfHeight == Other.HalfHeight && Mesh == Other.Mesh &&
           LocalTransform.GetScale3D() == Other.LocalTransform.GetScale3D();
}
