#pragma once

#include "Core/Math/Box.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"

// A box and a sphere with a shared origin, as components report their world bounds.
struct FBoxSphereBounds
{
    FVector Origin = FVector::ZeroVector;
    FVector BoxExtent = FVector::ZeroVector;
    double SphereRadius = 0.0;

    FBoxSphereBounds() = default;
    FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, double InSphereRadius)
        : Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
    {
    }
    explicit FBoxSphereBounds(const FBox& Box)
        : Origin(Box.GetCenter()), BoxExtent(Box.GetExtent()), SphereRadius(Box.GetExtent().Size())
    {
    }

    FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
    FVector GetBoxExtrema(bool bMax) const { return bMax ? Origin + BoxExtent : Origin - BoxExtent; }

    // The bounds of the transformed box; the sphere scales with the largest axis scale.
    FBoxSphereBounds TransformBy(const FTransform& Transform) const
    {
        const FBox Moved = GetBox().TransformBy(Transform);
        FBoxSphereBounds Result(Moved);
        Result.SphereRadius = std::min(Result.SphereRadius, SphereRadius * Transform.GetMaximumAxisScale());
        return Result;
    }

    FBoxSphereBounds operator+(const FBoxSphereBounds& Other) const
    {
        FBox Sum = GetBox();
        Sum += Other.GetBox();
        return FBoxSphereBounds(Sum);
    }
};
