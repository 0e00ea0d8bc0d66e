#pragma once

#include "Core/Math/Color.h"
#include "World/Components/PrimitiveComponent.h"

// Base of the simple collision shapes (box, sphere, capsule).
class UShapeComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UShapeComponent, UPrimitiveComponent)

    UShapeComponent();

    FColor ShapeColor = FColor(223, 149, 157, 255);
    bool bDrawOnlyIfSelected = false;
};

class UBoxComponent : public UShapeComponent
{
    DECLARE_CLASS(UBoxComponent, UShapeComponent)

    void SetBoxExtent(const FVector& InBoxExtent, bool bUpdateOverlaps = true);
    void InitBoxExtent(const FVector& InBoxExtent) { SetBoxExtent(InBoxExtent, false); }
    FVector GetUnscaledBoxExtent() const { return BoxExtent; }
    FVector GetScaledBoxExtent() const { return BoxExtent * GetComponentScale(); }
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    FVector BoxExtent = FVector(32.0, 32.0, 32.0);
};

class USphereComponent : public UShapeComponent
{
    DECLARE_CLASS(USphereComponent, UShapeComponent)

    void SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps = true);
    void InitSphereRadius(float InSphereRadius) { SetSphereRadius(InSphereRadius, false); }
    float GetUnscaledSphereRadius() const { return SphereRadius; }
    // Scaled by the smallest axis scale, as the engine does.
    float GetScaledSphereRadius() const;
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    float SphereRadius = 32.0f;
};

// Radius around the Z axis; the half height includes the hemispherical caps and is never
// smaller than the radius.
class UCapsuleComponent : public UShapeComponent
{
    DECLARE_CLASS(UCapsuleComponent, UShapeComponent)

    void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true);
    void InitCapsuleSize(float InRadius, float InHalfHeight) { SetCapsuleSize(InRadius, InHalfHeight, false); }
    void SetCapsuleRadius(float InRadius, bool bUpdateOverlaps = true);
    void SetCapsuleHalfHeight(float InHalfHeight, bool bUpdateOverlaps = true);
    float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    // Radius scaled by the smaller of the X and Y scales, half height by Z.
    float GetScaledCapsuleRadius() const;
    float GetScaledCapsuleHalfHeight() const;
    void GetScaledCapsuleSize(float& OutRadius, float& OutHalfHeight) const;
    void CalcBoundingCylinder(float& OutCylinderRadius, float& OutCylinderHalfHeight) const override
    {
        GetScaledCapsuleSize(OutCylinderRadius, OutCylinderHalfHeight);
    }
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    float CapsuleRadius = 22.0f;
    float CapsuleHalfHeight = 44.0f;
};
