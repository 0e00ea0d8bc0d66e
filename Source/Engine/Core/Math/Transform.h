/*
 * Places things in space with a rotation, a translation and a scale held as three independent
 * parts. The forward functions scale, rotate and then translate, and the inverse ones undo those
 * steps in the opposite order. The NoScale forms leave Scale3D out, and the Vector forms leave
 * Translation out, as suits directions and offsets. Setters store what they are given without
 * normalising it, so callers must supply a unit quaternion for the rotation to preserve lengths.
 */
#pragma once

#include "Core/Math/Matrix.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"

#include <string>

// Scale, then rotation, then translation. A * B applies A first, then B (B is usually the parent).
// Inverse is exact for uniform scale only, as a scale-rotation-translation chain cannot express
// the inverse of a non-uniform one.
struct FTransform
{
    FQuat Rotation = FQuat::Identity;
    FVector Translation = FVector::ZeroVector;
    // May hold negative components, which mirror an axis and send products through matrices, and
    // zeros, whose reciprocal is taken as 0.
    FVector Scale3D = FVector::OneVector;

    static const FTransform Identity;

    constexpr FTransform() = default;
    explicit constexpr FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
    explicit constexpr FTransform(const FQuat& InRotation) : Rotation(InRotation) {}
    explicit FTransform(const FRotator& InRotation) : Rotation(InRotation) {}
    constexpr FTransform(const FQuat& InRotation, const FVector& InTranslation,
                         const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    explicit FTransform(const FMatrix& InMatrix) { SetFromMatrix(InMatrix); }

    FTransform operator*(const FTransform& Other) const;
    // Other is applied after this transform. The product is complete before the assignment, so
    // multiplying a transform by itself works.
    FTransform& operator*=(const FTransform& Other)
    {
        *this = *this * Other;
        return *this;
    }
    FTransform operator*(const FQuat& Other) const;

    // With scale 2, yaw 90 and translation (1, 0, 0), the point (3, 0, 0) goes to (6, 0, 0), then
    // (0, 6, 0), then (1, 6, 0).
    FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
    FVector TransformPositionNoScale(const FVector& V) const { return Rotation.RotateVector(V) + Translation; }
    FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
    FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
    FVector InverseTransformPosition(const FVector& V) const
    {
        // Takes (1, 6, 0) from the example above back through (0, 6, 0) and (6, 0, 0) to (3, 0,
        // 0). On an axis with zero scale the original coordinate is lost, and 0 is returned for
        // it.
        return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
    }
    FVector InverseTransformPositionNoScale(const FVector& V) const { return Rotation.UnrotateVector(V - Translation); }
    FVector InverseTransformVector(const FVector& V) const
    {
        return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D);
    }
    FVector InverseTransformVectorNoScale(const FVector& V) const { return Rotation.UnrotateVector(V); }
    // Q is applied first and Rotation second; scale plays no part, even when it mirrors.
    FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
    FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

    FTransform Inverse() const;
    // This relative to Other: the transform R with R * Other == this.
    FTransform GetRelativeTransform(const FTransform& Other) const;

    FVector GetLocation() const { return Translation; }
    void SetLocation(const FVector& InLocation) { Translation = InLocation; }
    // Returns a reference into this transform, so it follows later changes; GetLocation returns an
    // independent copy.
    const FVector& GetTranslation() const { return Translation; }
    void SetTranslation(const FVector& InTranslation) { Translation = InTranslation; }
    void AddToTranslation(const FVector& Delta) { Translation += Delta; }
    const FQuat& GetRotation() const { return Rotation; }
    void SetRotation(const FQuat& InRotation) { Rotation = InRotation; }
    FRotator Rotator() const { return Rotation.Rotator(); }
    const FVector& GetScale3D() const { return Scale3D; }
    void SetScale3D(const FVector& InScale3D) { Scale3D = InScale3D; }
    void SetComponents(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D)
    {
        Rotation = InRotation;
        Translation = InTranslation;
        Scale3D = InScale3D;
    }
    void SetIdentity() { *this = FTransform(); }
    // The axis comes out as long as its scale component and reversed when that is negative,
    // whereas GetUnitAxis ignores scale. A value other than X, Y or Z gives the zero vector.
    FVector GetScaledAxis(EAxis Axis) const;
    FVector GetUnitAxis(EAxis Axis) const;
    // Works on magnitudes: a scale of (-3, 1, 2) gives 3 here and 1 from GetMinimumAxisScale.
    double GetMaximumAxisScale() const { return Scale3D.GetAbsMax(); }
    double GetMinimumAxisScale() const { return Scale3D.GetAbsMin(); }

    FMatrix ToMatrixWithScale() const;
    FMatrix ToMatrixNoScale() const;
    // A matrix does not record which axis was mirrored, so the parts may differ from those it was
    // built from. Scale (1, -1, 1) without rotation reads back as scale (-1, 1, 1) with a yaw of
    // 180, which is the same mapping.
    void SetFromMatrix(const FMatrix& InMatrix);

    bool Equals(const FTransform& Other, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
               Scale3D.Equals(Other.Scale3D, Tolerance);
    }
    bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }
    bool IsRotationNormalized() const { return Rotation.IsNormalized(); }

    // Components at or below Tolerance in magnitude give 0 instead of infinity.
    static FVector GetSafeScaleReciprocal(const FVector& InScale, double Tolerance = SMALL_NUMBER);

    // "Tx,Ty,Tz|Pitch,Yaw,Roll|Sx,Sy,Sz"
    std::string ToString() const;
};

inline constexpr FTransform FTransform::Identity{};

inline FArchive& operator<<(FArchive& Ar, FTransform& T)
{
    // Rotation, translation, scale is the serialised order and must stay the same for existing
    // data to load.
    return Ar << T.Rotation << T.Translation << T.Scale3D;
}
