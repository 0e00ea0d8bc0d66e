/*
 * Holds the sizes of the box, sphere and capsule shapes and works out their world bounds. Each
 * setter stores an unscaled size first and calls UpdateComponentToWorld last, so the refresh sees
 * the new numbers. CalcBounds combines the unscaled size with the transform it is handed, while
 * the scaled getters apply the component's current scale when called.
 */
#include "World/Components/ShapeComponent.h"

#include "Collision/CollisionProfile.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UShapeComponent);
IMPLEMENT_CLASS(UBoxComponent);
IMPLEMENT_CLASS(USphereComponent);
IMPLEMENT_CLASS(UCapsuleComponent);

UShapeComponent::UShapeComponent()
{
    SetCollisionProfileName(UCollisionProfile::OverlapAllDynamic_ProfileName);
    CastShadow = false;
    bHiddenInGame = true;
}

void UBoxComponent::SetBoxExtent(const FVector& InBoxExtent, bool bUpdateOverlaps)
{
    (void)bUpdateOverlaps;
    BoxExtent = InBoxExtent;
    UpdateComponentToWorld();
}

FBoxSphereBounds UBoxComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const FBox Local(-BoxExtent, BoxExtent);
    FBoxSphereBounds Result(Local.TransformBy(LocalToWorld));
    return Result;
}

void USphereComponent::SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps)
{
    (void)bUpdateOverlaps;
    SphereRadius = InSphereRadius;
    UpdateComponentToWorld();
}

float USphereComponent::GetScaledSphereRadius() const
{
    // The smallest axis wins here but the largest in CalcBounds: radius 32 at scale (1, 2, 3)
    // gives 32 here and bounds of 96.
    return SphereRadius * static_cast<float>(GetComponentScale().GetAbsMin());
}

FBoxSphereBounds USphereComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const double Radius = SphereRadius * LocalToWorld.GetMaximumAxisScale();
    return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector(Radius), Radius);
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps)
{
    (void)bUpdateOverlaps;
    // A negative radius becomes 0, and so does NaN, because std::max returns its first argument
    // when the comparison fails.
    const float NewRadius = std::max(0.0f, InRadius);
    const float NewHalfHeight = std::max(NewRadius, InHalfHeight);
    // The same size moves nothing in the collision scene; spawns set it more than once.
    if (NewRadius == CapsuleRadius && NewHalfHeight == CapsuleHalfHeight)
    {
        return;
    }
    CapsuleRadius = NewRadius;
    CapsuleHalfHeight = NewHalfHeight;
    UpdateComponentToWorld();
}

void UCapsuleComponent::SetCapsuleRadius(float InRadius, bool bUpdateOverlaps)
{
    // A radius above the half height raises it for good: 22/44 set to radius 60 becomes 60/60, and
    // going back to 22 leaves 22/60.
    SetCapsuleSize(InRadius, CapsuleHalfHeight, bUpdateOverlaps);
}

void UCapsuleComponent::SetCapsuleHalfHeight(float InHalfHeight, bool bUpdateOverlaps)
{
    SetCapsuleSize(CapsuleRadius, InHalfHeight, bUpdateOverlaps);
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
    const FVector Scale = GetComponentScale();
    return CapsuleRadius * static_cast<float>(std::min(std::fabs(Scale.X), std::fabs(Scale.Y)));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
    return CapsuleHalfHeight * static_cast<float>(std::fabs(GetComponentScale().Z));
}

void UCapsuleComponent::GetScaledCapsuleSize(float& OutRadius, float& OutHalfHeight) const
{
    OutRadius = GetScaledCapsuleRadius();
    OutHalfHeight = GetScaledCapsuleHalfHeight();
}

FBoxSphereBounds UCapsuleComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    // The box around the upright capsule; tipped 90 degrees about Y, extents of 22, 22, 44 become
    // 44, 22, 22.
    const FVector Extent(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight);
    const FBox Local(-Extent, Extent);
    FBoxSphereBounds Result(Local.TransformBy(LocalToWorld));
    return Result;
}
