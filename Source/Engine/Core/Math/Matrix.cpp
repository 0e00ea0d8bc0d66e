/*
 * Implements 4x4 matrix algebra for row vectors and builds the common scale, rotation and
 * translation matrices. Rows 0 to 2 hold the axes and row 3 the origin, so the scale methods work
 * on row lengths and the translation methods touch row 3. Inversion and the determinant share one
 * set of 2x2 minors, with Inverse guarding the unchecked InverseFast. The rotator makers all end
 * in FScaleRotationTranslationMatrix::Make, which fixes the sign conventions that Rotator reads
 * back. FMatrix starts as the identity, so makers can write just the elements that differ.
 */
#include "Core/Math/Matrix.h"

#include "Core/Strings/Printf.h"

// Row of this times column of Other, so the transform in this acts before the one in Other. The
// product goes into a separate Result, which lets Other be the same object as this.
FMatrix FMatrix::operator*(const FMatrix& Other) const
{
    FMatrix Result;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            Result.M[Row][Col] = M[Row][0] * Other.M[0][Col] + M[Row][1] * Other.M[1][Col] +
                                 M[Row][2] * Other.M[2][Col] + M[Row][3] * Other.M[3][Col];
        }
    }
    return Result;
}

FMatrix FMatrix::operator+(const FMatrix& Other) const
{
    FMatrix Result;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            Result.M[Row][Col] = M[Row][Col] + Other.M[Row][Col];
        }
    }
    return Result;
}

// Scales all 16 elements, including the origin and M[3][3]. To scale the axes and keep a usable
// affine matrix, use ApplyScale instead.
FMatrix FMatrix::operator*(double Scale) const
{
    FMatrix Result;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            Result.M[Row][Col] = M[Row][Col] * Scale;
        }
    }
    return Result;
}

// Exact comparison: matrices that went through different arithmetic can differ in the last bit,
// and a NaN element makes a matrix unequal even to itself. Equals allows for rounding.
bool FMatrix::operator==(const FMatrix& Other) const
{
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            if (M[Row][Col] != Other.M[Row][Col])
            {
                return false;
            }
        }
    }
    return true;
}

bool FMatrix::Equals(const FMatrix& Other, double Tolerance) const
{
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            // The tolerance is absolute and applies per element, so large origins need a larger
            // one than unit axes do. A difference of exactly Tolerance still passes.
            if (std::fabs(M[Row][Col] - Other.M[Row][Col]) > Tolerance)
            {
                return false;
            }
        }
    }
    return true;
}

// P is a row vector, so each result component is P dotted with a column of M. Swapping the indices
// would apply the transpose, which for a pure rotation turns the opposite way.
FVector4 FMatrix::TransformFVector4(const FVector4& P) const
{
    return {P.X * M[0][0] + P.Y * M[1][0] + P.Z * M[2][0] + P.W * M[3][0],
            P.X * M[0][1] + P.Y * M[1][1] + P.Z * M[2][1] + P.W * M[3][1],
            P.X * M[0][2] + P.Y * M[1][2] + P.Z * M[2][2] + P.W * M[3][2],
            P.X * M[0][3] + P.Y * M[1][3] + P.Z * M[2][3] + P.W * M[3][3]};
}

FVector FMatrix::TransformPosition(const FVector& V) const
{
    return TransformFVector4(FVector4(V, 1.0)).ToVector();
}

FVector FMatrix::TransformVector(const FVector& V) const
{
    // W = 0 cancels row 3, so directions ignore the origin. Scale still applies, so the length can
    // change.
    return TransformFVector4(FVector4(V, 0.0)).ToVector();
}

// Goes through the full Inverse, so scale is undone as well as rotation and translation. If
// Inverse falls back to the identity, V comes back unchanged. The inverse is computed on every
// call; to convert many points, call Inverse once and reuse the result.
FVector FMatrix::InverseTransformPosition(const FVector& V) const
{
    return Inverse().TransformPosition(V);
}

FVector FMatrix::InverseTransformVector(const FVector& V) const
{
    return Inverse().TransformVector(V);
}

// For a pure rotation the transpose is also the inverse. With scale or translation present it is
// not.
FMatrix FMatrix::GetTransposed() const
{
    FMatrix Result;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            Result.M[Row][Col] = M[Col][Row];
        }
    }
    return Result;
}

namespace
{
// The 2x2 minors of the upper two rows (S) and lower two rows (C); every 4x4 cofactor is built from them.
struct FMinors
{
    // Index k stands for the column pairs (0,1), (0,2), (0,3), (1,2), (1,3), (2,3) in that order,
    // and C uses the same order. S[k] and C[5 - k] therefore cover complementary columns, which
    // DeterminantOf and InverseFast depend on.
    double S[6];
    double C[6];
};

FMinors ComputeMinors(const double (&A)[4][4])
{
    FMinors Minors;
    Minors.S[0] = A[0][0] * A[1][1] - A[1][0] * A[0][1];
    Minors.S[1] = A[0][0] * A[1][2] - A[1][0] * A[0][2];
    Minors.S[2] = A[0][0] * A[1][3] - A[1][0] * A[0][3];
    Minors.S[3] = A[0][1] * A[1][2] - A[1][1] * A[0][2];
    Minors.S[4] = A[0][1] * A[1][3] - A[1][1] * A[0][3];
    Minors.S[5] = A[0][2] * A[1][3] - A[1][2] * A[0][3];
    Minors.C[5] = A[2][2] * A[3][3] - A[3][2] * A[2][3];
    Minors.C[4] = A[2][1] * A[3][3] - A[3][1] * A[2][3];
    Minors.C[3] = A[2][1] * A[3][2] - A[3][1] * A[2][2];
    Minors.C[2] = A[2][0] * A[3][3] - A[3][0] * A[2][3];
    Minors.C[1] = A[2][0] * A[3][2] - A[3][0] * A[2][2];
    Minors.C[0] = A[2][0] * A[3][1] - A[3][0] * A[2][1];
    return Minors;
}

double DeterminantOf(const FMinors& N)
{
    // Laplace expansion over the upper and lower row pairs; the signs follow the column
    // permutation. For a diagonal matrix (2, 3, 4, 1), S[0] = 6 and C[5] = 4 are the only non-zero
    // minors, giving 24.
    return N.S[0] * N.C[5] - N.S[1] * N.C[4] + N.S[2] * N.C[3] + N.S[3] * N.C[2] - N.S[4] * N.C[1] + N.S[5] * N.C[0];
}
} // namespace

double FMatrix::Determinant() const
{
    return DeterminantOf(ComputeMinors(M));
}

// Determinant of the upper 3x3 block, expanded down its first column; origin and last column play
// no part. It is negative when the axes are mirrored: a scale of (-1, 1, 1) gives -1.
double FMatrix::RotDeterminant() const
{
    return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[1][0] * (M[0][1] * M[2][2] - M[0][2] * M[2][1]) +
           M[2][0] * (M[0][1] * M[1][2] - M[0][2] * M[1][1]);
}

// Inverse as the adjugate divided by the determinant. Nothing is checked here: a zero determinant
// makes InvDet infinite and fills the result with infinities or NaNs. Call it when the matrix is
// known to be invertible, otherwise call Inverse.
FMatrix FMatrix::InverseFast() const
{
    const FMinors N = ComputeMinors(M);
    const double Det = DeterminantOf(N);
    const double InvDet = 1.0 / Det;
    const double(&A)[4][4] = M;
    const double* S = N.S;
    const double* C = N.C;
    FMatrix R;
    // Element [i][j] is the cofactor of A[j][i], with the indices swapped. Columns 0 and 1 leave
    // out an upper row and so use the lower minors C; columns 2 and 3 leave out a lower row and
    // use S. Signs alternate like a chessboard.
    R.M[0][0] = (A[1][1] * C[5] - A[1][2] * C[4] + A[1][3] * C[3]) * InvDet;
    R.M[0][1] = (-A[0][1] * C[5] + A[0][2] * C[4] - A[0][3] * C[3]) * InvDet;
    R.M[0][2] = (A[3][1] * S[5] - A[3][2] * S[4] + A[3][3] * S[3]) * InvDet;
    R.M[0][3] = (-A[2][1] * S[5] + A[2][2] * S[4] - A[2][3] * S[3]) * InvDet;
    R.M[1][0] = (-A[1][0] * C[5] + A[1][2] * C[2] - A[1][3] * C[1]) * InvDet;
    R.M[1][1] = (A[0][0] * C[5] - A[0][2] * C[2] + A[0][3] * C[1]) * InvDet;
    R.M[1][2] = (-A[3][0] * S[5] + A[3][2] * S[2] - A[3][3] * S[1]) * InvDet;
    R.M[1][3] = (A[2][0] * S[5] - A[2][2] * S[2] + A[2][3] * S[1]) * InvDet;
    R.M[2][0] = (A[1][0] * C[4] - A[1][1] * C[2] + A[1][3] * C[0]) * InvDet;
    R.M[2][1] = (-A[0][0] * C[4] + A[0][1] * C[2] - A[0][3] * C[0]) * InvDet;
    R.M[2][2] = (A[3][0] * S[4] - A[3][1] * S[2] + A[3][3] * S[0]) * InvDet;
    R.M[2][3] = (-A[2][0] * S[4] + A[2][1] * S[2] - A[2][3] * S[0]) * InvDet;
    R.M[3][0] = (-A[1][0] * C[3] + A[1][1] * C[1] - A[1][2] * C[0]) * InvDet;
    R.M[3][1] = (A[0][0] * C[3] - A[0][1] * C[1] + A[0][2] * C[0]) * InvDet;
    R.M[3][2] = (-A[3][0] * S[3] + A[3][1] * S[1] - A[3][2] * S[0]) * InvDet;
    R.M[3][3] = (A[2][0] * S[3] - A[2][1] * S[1] + A[2][2] * S[0]) * InvDet;
    return R;
}

FMatrix FMatrix::Inverse() const
{
    // All three axes must be nearly zero to stop here; a single collapsed axis is left to the
    // determinant test below.
    if (GetScaledAxis(EAxis::X).IsNearlyZero(SMALL_NUMBER) && GetScaledAxis(EAxis::Y).IsNearlyZero(SMALL_NUMBER) &&
        GetScaledAxis(EAxis::Z).IsNearlyZero(SMALL_NUMBER))
    {
        return Identity;
    }
    const double Det = Determinant();
    // Compared with exactly 0 rather than a tolerance, because the determinant shrinks with the
    // cube of a uniform scale: 0.001 on each axis gives 1e-9 although the matrix inverts well. The
    // isfinite test catches NaN and infinite elements that reach the determinant.
    if (Det == 0.0 || !std::isfinite(Det))
    {
        return Identity;
    }
    return InverseFast();
}

// Moves the origin in the target space, after rotation and scale. For an affine matrix this equals
// multiplying by FTranslationMatrix::Make(Translation) on the right, without the full product.
FMatrix FMatrix::ConcatTranslation(const FVector& Translation) const
{
    FMatrix Result = *this;
    Result.M[3][0] += Translation.X;
    Result.M[3][1] += Translation.Y;
    Result.M[3][2] += Translation.Z;
    return Result;
}

FMatrix FMatrix::RemoveTranslation() const
{
    FMatrix Result = *this;
    Result.M[3][0] = 0.0;
    Result.M[3][1] = 0.0;
    Result.M[3][2] = 0.0;
    return Result;
}

FVector FMatrix::GetScaledAxis(EAxis Axis) const
{
    switch (Axis)
    {
    case EAxis::X:
        return {M[0][0], M[0][1], M[0][2]};
    case EAxis::Y:
        return {M[1][0], M[1][1], M[1][2]};
    case EAxis::Z:
        return {M[2][0], M[2][1], M[2][2]};
    // EAxis::None ends up here and yields a zero vector.
    default:
        return FVector::ZeroVector;
    }
}

void FMatrix::GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const
{
    X = GetScaledAxis(EAxis::X);
    Y = GetScaledAxis(EAxis::Y);
    Z = GetScaledAxis(EAxis::Z);
}

// A null pointer leaves that row as it was, so single axes can be replaced. Column 3 is not
// written.
void FMatrix::SetAxes(const FVector* Axis0, const FVector* Axis1, const FVector* Axis2, const FVector* Origin)
{
    if (Axis0 != nullptr)
    {
        SetAxis(0, *Axis0);
    }
    if (Axis1 != nullptr)
    {
        SetAxis(1, *Axis1);
    }
    if (Axis2 != nullptr)
    {
        SetAxis(2, *Axis2);
    }
    if (Origin != nullptr)
    {
        SetOrigin(*Origin);
    }
}

FVector FMatrix::GetScaleVector(double Tolerance) const
{
    FVector Scale3D(1.0);
    for (int32 Row = 0; Row < 3; ++Row)
    {
        // The tolerance is compared with the squared length, which avoids a root for rows that
        // count as zero. Lengths carry no sign: a row (-2, 0, 0) reports 2, so mirroring is not
        // visible in the result.
        const double SquareSum = M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2];
        Scale3D[Row] = (SquareSum > Tolerance) ? std::sqrt(SquareSum) : 0.0;
    }
    return Scale3D;
}

void FMatrix::RemoveScaling(double Tolerance)
{
    for (int32 Row = 0; Row < 3; ++Row)
    {
        const double SquareSum = M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2];
        // A row too short to normalise keeps its values through the factor 1.0, instead of being
        // blown up by a huge reciprocal. A row (0, 3, 0) becomes (0, 1, 0).
        const double Scale = (SquareSum - Tolerance >= 0.0) ? FMath::InvSqrt(SquareSum) : 1.0;
        M[Row][0] *= Scale;
        M[Row][1] *= Scale;
        M[Row][2] *= Scale;
    }
}

FMatrix FMatrix::GetMatrixWithoutScale(double Tolerance) const
{
    FMatrix Result = *this;
    Result.RemoveScaling(Tolerance);
    return Result;
}

// Changes this matrix: rows are normalised in place while their old lengths are collected.
// Mirroring stays in the axes, since the lengths are positive.
FVector FMatrix::ExtractScaling(double Tolerance)
{
    FVector Scale3D;
    for (int32 Row = 0; Row < 3; ++Row)
    {
        const double SquareSum = M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2];
        if (SquareSum > Tolerance)
        {
            const double Scale = std::sqrt(SquareSum);
            Scale3D[Row] = Scale;
            const double InvScale = 1.0 / Scale;
            M[Row][0] *= InvScale;
            M[Row][1] *= InvScale;
            M[Row][2] *= InvScale;
        }
        else
        {
            // The row itself is not touched, so a tiny axis stays tiny while its scale is reported
            // as 0.
            Scale3D[Row] = 0.0;
        }
    }
    return Scale3D;
}

FMatrix FMatrix::ApplyScale(double Scale) const
{
    // The scale matrix stands on the left and so acts first: it multiplies rows 0 to 2 and leaves
    // the origin in place. The reverse order would scale the origin too.
    return FScaleMatrix::Make(Scale) * *this;
}

// Despite the name, infinities count as well, because the test is isfinite.
bool FMatrix::ContainsNaN() const
{
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            if (!std::isfinite(M[Row][Col]))
            {
                return true;
            }
        }
    }
    return false;
}

// Pitch and yaw come from the direction of the X axis alone, and roll is then measured against a
// reference frame without roll. The axes should be free of scale: unequal lengths of Y and Z would
// skew the roll.
FRotator FMatrix::Rotator() const
{
    const FVector XAxis = GetScaledAxis(EAxis::X);
    const FVector YAxis = GetScaledAxis(EAxis::Y);
    const FVector ZAxis = GetScaledAxis(EAxis::Z);
    constexpr double RadToDeg = 180.0 / DOUBLE_PI;

    FRotator Result(FMath::Atan2(XAxis.Z, std::sqrt(XAxis.X * XAxis.X + XAxis.Y * XAxis.Y)) * RadToDeg,
                    FMath::Atan2(XAxis.Y, XAxis.X) * RadToDeg, 0.0);
    // The Y axis for this pitch and yaw at zero roll. Projecting the real Z and Y axes on it gives
    // the sine and cosine of the roll: Y = (0, 0, -1) and Z = (0, 1, 0) against (0, 1, 0) give
    // Atan2(1, 0), a roll of 90 degrees.
    const FVector SYAxis = FRotationMatrix::Make(Result).GetScaledAxis(EAxis::Y);
    Result.Roll = FMath::Atan2(ZAxis | SYAxis, YAxis | SYAxis) * RadToDeg;
    return Result;
}

std::string FMatrix::ToString() const
{
    std::string Out;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        Out += Printf("[%g %g %g %g] ", M[Row][0], M[Row][1], M[Row][2], M[Row][3]);
    }
    return Out;
}

FMatrix FTranslationMatrix::Make(const FVector& Delta)
{
    FMatrix Result;
    Result.SetOrigin(Delta);
    return Result;
}

FMatrix FScaleMatrix::Make(double Scale)
{
    return Make(FVector(Scale));
}

FMatrix FScaleMatrix::Make(const FVector& Scale)
{
    FMatrix Result;
    Result.M[0][0] = Scale.X;
    Result.M[1][1] = Scale.Y;
    Result.M[2][2] = Scale.Z;
    return Result;
}

FMatrix FRotationMatrix::Make(const FRotator& Rot)
{
    return FRotationTranslationMatrix::Make(Rot, FVector::ZeroVector);
}

FMatrix FRotationMatrix::Make(const FQuat& Rot)
{
    return FQuatRotationTranslationMatrix::Make(Rot, FVector::ZeroVector);
}

namespace
{
// World up unless the axis is nearly vertical, then world forward.
FVector PickUpVector(const FVector& Axis)
{
    return (std::fabs(Axis.Z) < (1.0 - KINDA_SMALL_NUMBER)) ? FVector::UpVector : FVector::ForwardVector;
}
} // namespace

// Builds a right-handed frame by cross products. X keeps its direction, Y is perpendicular to it
// and the up vector, hence horizontal in the usual case, and Z completes the frame.
FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
    const FVector NewX = XAxis.GetSafeNormal();
    const FVector NewY = (PickUpVector(NewX) ^ NewX).GetSafeNormal();
    // Needs no normalising: the cross product of two perpendicular unit vectors already has unit
    // length.
    const FVector NewZ = NewX ^ NewY;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis)
{
    const FVector NewZ = ZAxis.GetSafeNormal();
    // For a Z axis pointing straight up, the fallback gives X = (0, -1, 0) and Y = (1, 0, 0), so
    // the result is not the identity.
    const FVector NewX = (PickUpVector(NewZ) ^ NewZ).GetSafeNormal();
    const FVector NewY = NewZ ^ NewX;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// X is kept exactly, while ZAxis is a hint that gets squared up against it. X = (1, 0, 0) with a
// hint of (1, 0, 1) gives Y = (0, 1, 0) and Z = (0, 0, 1).
FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis)
{
    const FVector NewX = XAxis.GetSafeNormal();
    FVector Norm = ZAxis.GetSafeNormal();
    // Parallel or opposite inputs have a cross product near zero, which defines no Y axis, so
    // another up vector replaces the hint.
    if (FMath::IsNearlyEqual(std::fabs(NewX | Norm), 1.0))
    {
        Norm = PickUpVector(NewX);
    }
    const FVector NewY = (Norm ^ NewX).GetSafeNormal();
    const FVector NewZ = NewX ^ NewY;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationTranslationMatrix::Make(const FRotator& Rot, const FVector& Origin)
{
    return FScaleRotationTranslationMatrix::Make(FVector::OneVector, Rot, Origin);
}

FMatrix FQuatRotationTranslationMatrix::Make(const FQuat& Q, const FVector& Origin)
{
    // Q must have unit length; it is not normalised here, and another length would distort the
    // axes. The doubled terms save multiplications. A quarter turn about Z, (0, 0, 0.7071,
    // 0.7071), has ZZ = WZ = 1, so row 0 becomes (0, 1, 0).
    const double X2 = Q.X + Q.X;
    const double Y2 = Q.Y + Q.Y;
    const double Z2 = Q.Z + Q.Z;
    const double XX = Q.X * X2;
    const double XY = Q.X * Y2;
    const double XZ = Q.X * Z2;
    const double YY = Q.Y * Y2;
    const double YZ = Q.Y * Z2;
    const double ZZ = Q.Z * Z2;
    const double WX = Q.W * X2;
    const double WY = Q.W * Y2;
    const double WZ = Q.W * Z2;

    FMatrix Result;
    Result.M[0][0] = 1.0 - (YY + ZZ);
    Result.M[1][0] = XY - WZ;
    Result.M[2][0] = XZ + WY;
    Result.M[3][0] = Origin.X;
    Result.M[0][1] = XY + WZ;
    Result.M[1][1] = 1.0 - (XX + ZZ);
    Result.M[2][1] = YZ - WX;
    Result.M[3][1] = Origin.Y;
    Result.M[0][2] = XZ - WY;
    Result.M[1][2] = YZ + WX;
    Result.M[2][2] = 1.0 - (XX + YY);
    Result.M[3][2] = Origin.Z;
    Result.M[0][3] = 0.0;
    Result.M[1][3] = 0.0;
    Result.M[2][3] = 0.0;
    Result.M[3][3] = 1.0;
    return Result;
}

// Equals scale, then rotation, then translation in row-vector order, multiplied out. Each axis row
// therefore takes a single scale factor: a yaw of 90 degrees with Scale.X = 2 makes row 0 (0, 2,
// 0), up to rounding.
FMatrix FScaleRotationTranslationMatrix::Make(const FVector& Scale, const FRotator& Rot, const FVector& Origin)
{
    double SP = 0.0;
    double SY = 0.0;
    double SR = 0.0;
    double CP = 0.0;
    double CY = 0.0;
    double CR = 0.0;
    FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(Rot.Pitch));
    FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(Rot.Yaw));
    FMath::SinCos(&SR, &CR, FMath::DegreesToRadians(Rot.Roll));

    FMatrix Result;
    Result.M[0][0] = (CP * CY) * Scale.X;
    Result.M[0][1] = (CP * SY) * Scale.X;
    // Positive pitch raises the X axis towards +Z, and positive roll turns the Y axis towards -Z.
    // FMatrix::Rotator and FQuat::Rotator rely on these signs.
    Result.M[0][2] = (SP)*Scale.X;
    Result.M[0][3] = 0.0;
    Result.M[1][0] = (SR * SP * CY - CR * SY) * Scale.Y;
    Result.M[1][1] = (SR * SP * SY + CR * CY) * Scale.Y;
    Result.M[1][2] = (-SR * CP) * Scale.Y;
    Result.M[1][3] = 0.0;
    Result.M[2][0] = (-(CR * SP * CY + SR * SY)) * Scale.Z;
    Result.M[2][1] = (CY * SR - CR * SP * SY) * Scale.Z;
    Result.M[2][2] = (CR * CP) * Scale.Z;
    Result.M[2][3] = 0.0;
    Result.M[3][0] = Origin.X;
    Result.M[3][1] = Origin.Y;
    Result.M[3][2] = Origin.Z;
    Result.M[3][3] = 1.0;
    return Result;
}
