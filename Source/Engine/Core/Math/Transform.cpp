/*
 * Composes, inverts and converts transforms whose rotation, translation and scale are kept apart.
 * Products take one of two paths: normally the three parts are combined directly, but a negative
 * scale component on either side sends the work through full matrices. GetRelativeTransform makes
 * the same choice. GetSafeScaleReciprocal stands in wherever scale has to be divided out, so that
 * a flattened axis gives zero instead of infinity.
 */
#include "Core/Math/Transform.h"

#include "Core/Strings/Printf.h"

namespace
{
bool AnyNegative(const FVector& V)
{
    return V.X < 0.0 || V.Y < 0.0 || V.Z < 0.0;
}

// A mirrored chain cannot be composed in quaternion form; go through the matrices and put the
// signs of the desired scale back on the axes.
FTransform ComposeThroughMatrices(const FTransform& A, const FTransform& B)
{
    const FVector DesiredScale = A.Scale3D * B.Scale3D;
    FMatrix M = A.ToMatrixWithScale() * B.ToMatrixWithScale();
    M.RemoveScaling();
    const FVector SignedScale = DesiredScale.GetSignVector();
    // A quaternion cannot hold a reflection, so the mirrored axes are flipped back before the
    // conversion. For a DesiredScale of (-2, 1, 1) only axis 0 changes sign, and the reflection
    // survives in the returned scale.
    M.SetAxis(0, M.GetScaledAxis(EAxis::X) * SignedScale.X);
    M.SetAxis(1, M.GetScaledAxis(EAxis::Y) * SignedScale.Y);
    M.SetAxis(2, M.GetScaledAxis(EAxis::Z) * SignedScale.Z);
    FQuat Rotation(M);
    Rotation.Normalize();
    return FTransform(Rotation, M.GetOrigin(), DesiredScale);
}
} // namespace

FTransform FTransform::operator*(const FTransform& Other) const
{
    if (AnyNegative(Scale3D) || AnyNegative(Other.Scale3D))
    {
        return ComposeThroughMatrices(*this, Other);
    }
    FTransform Result;
    // A quaternion product applies its right operand first, so this turns by Rotation and then by
    // Other.Rotation.
    Result.Rotation = Other.Rotation * Rotation;
    Result.Scale3D = Scale3D * Other.Scale3D;
    // Treats this Translation as a point seen by Other. With Translation (10, 0, 0) and an Other
    // of scale 2, yaw 90 and translation (0, 0, 5), it goes to (20, 0, 0), (0, 20, 0) and then (0,
    // 20, 5).
    Result.Translation = Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation;
    return Result;
}

FTransform FTransform::operator*(const FQuat& Other) const
{
    return *this * FTransform(Other);
}

FTransform FTransform::Inverse() const
{
    const FQuat InvRotation = Rotation.Inverse();
    const FVector InvScale3D = GetSafeScaleReciprocal(Scale3D);
    // With Translation (10, 0, 0), uniform scale 2 and no rotation this gives (-5, 0, 0), so the
    // point 10 returns to 10 * 0.5 - 5 = 0.
    const FVector InvTranslation = InvRotation.RotateVector(InvScale3D * -Translation);
    return FTransform(InvRotation, InvTranslation, InvScale3D);
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
    if (AnyNegative(Scale3D) || AnyNegative(Other.Scale3D))
    {
        return ComposeThroughMatrices(*this, Other.Inverse());
    }
    const FVector SafeRecipScale3D = GetSafeScaleReciprocal(Other.Scale3D, SMALL_NUMBER);
    const FQuat InverseRot = Other.Rotation.Inverse();
    FTransform Result;
    Result.Scale3D = Scale3D * SafeRecipScale3D;
    Result.Rotation = InverseRot * Rotation;
    // The scale is divided out after the rotation is undone, because Other scales before it
    // rotates.
    Result.Translation = InverseRot.RotateVector(Translation - Other.Translation) * SafeRecipScale3D;
    return Result;
}

FVector FTransform::GetScaledAxis(EAxis Axis) const
{
    switch (Axis)
    {
    case EAxis::X:
        return TransformVector(FVector::XAxisVector);
    case EAxis::Y:
        return TransformVector(FVector::YAxisVector);
    case EAxis::Z:
        return TransformVector(FVector::ZAxisVector);
    default:
        return FVector::ZeroVector;
    }
}

FVector FTransform::GetUnitAxis(EAxis Axis) const
{
    switch (Axis)
    {
    case EAxis::X:
        return TransformVectorNoScale(FVector::XAxisVector);
    case EAxis::Y:
        return TransformVectorNoScale(FVector::YAxisVector);
    case EAxis::Z:
        return TransformVectorNoScale(FVector::ZAxisVector);
    default:
        return FVector::ZeroVector;
    }
}

FMatrix FTransform::ToMatrixWithScale() const
{
    FMatrix Result = FQuatRotationTranslationMatrix::Make(Rotation, Translation);
    for (int32 Col = 0; Col < 3; ++Col)
    {
        // Rows 0 to 2 hold the images of the X, Y and Z axes, so each row takes one scale
        // component; the row index stops short of the translation.
        Result.M[0][Col] *= Scale3D.X;
        Result.M[1][Col] *= Scale3D.Y;
        Result.M[2][Col] *= Scale3D.Z;
    }
    return Result;
}

FMatrix FTransform::ToMatrixNoScale() const
{
    return FQuatRotationTranslationMatrix::Make(Rotation, Translation);
}

void FTransform::SetFromMatrix(const FMatrix& InMatrix)
{
    // ExtractScaling alters the matrix it is called on, so it gets a copy. The determinant and the
    // origin are still read from InMatrix.
    FMatrix M = InMatrix;
    Scale3D = M.ExtractScaling();
    // A mirrored matrix: put the reflection on X so the rest is a proper rotation.
    if (InMatrix.Determinant() < 0.0)
    {
        Scale3D.X *= -1.0;
        M.SetAxis(0, -M.GetScaledAxis(EAxis::X));
    }
    Rotation = FQuat(M);
    Rotation.Normalize();
    Translation = InMatrix.GetOrigin();
}

FVector FTransform::GetSafeScaleReciprocal(const FVector& InScale, double Tolerance)
{
    FVector Result;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        // A scale of (2, 0, 4) gives (0.5, 0, 0.25).
        Result[Axis] = (std::fabs(InScale[Axis]) <= Tolerance) ? 0.0 : 1.0 / InScale[Axis];
    }
    return Result;
}

std::string FTransform::ToString() const
{
    const FRotator R = Rotator();
    return Printf("%f,%f,%f|%f,%f,%f|%f,%f,%f", Translation.X, Translation.Y, Translation.Z, R.Pitch, R.Yaw, R.Roll,
                  Scale3D.X, Scale3D.Y, Scale3D.Z);
}
