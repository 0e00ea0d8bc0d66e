/*
 * Holds the vector operations that need trigonometry, other math types or text output, along with
 * small conversions for the 2-D, single-precision and integer vectors. Size clamping scales the
 * components together, so the direction survives. Angle units differ between functions:
 * RotateAngleAxis takes degrees and Rotation returns them, while HeadingAngle and
 * UnitCartesianToSpherical return radians.
 */
#include "Core/Math/Vector.h"

#include "Core/Math/IntPoint.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector3f.h"
#include "Core/Strings/Printf.h"

FVector::FVector(const FIntVector& V) : X(V.X), Y(V.Y), Z(V.Z) {}

FVector::FVector(const FIntPoint& P) : X(P.X), Y(P.Y), Z(0.0) {}

FVector FVector::GetClampedToMaxSize(double MaxSize) const
{
    // Also catches a negative MaxSize, which would turn into a positive limit once squared below.
    if (MaxSize < KINDA_SMALL_NUMBER)
    {
        return ZeroVector;
    }
    const double VSq = SizeSquared();
    if (VSq > MaxSize * MaxSize)
    {
        // For (3, 4, 0) and MaxSize 1, VSq is 25 and Scale 0.2, giving (0.6, 0.8, 0).
        const double Scale = MaxSize * FMath::InvSqrt(VSq);
        return {X * Scale, Y * Scale, Z * Scale};
    }
    return *this;
}

FVector FVector::GetClampedToSize(double MinSize, double MaxSize) const
{
    double VecSize = Size();
    // A near-zero vector has no usable direction, so the result is zero even when MinSize is
    // positive.
    const FVector VecDir = (VecSize > SMALL_NUMBER) ? (*this / VecSize) : ZeroVector;
    VecSize = FMath::Clamp(VecSize, MinSize, MaxSize);
    return VecDir * VecSize;
}

FVector FVector::GetClampedToMaxSize2D(double MaxSize) const
{
    if (MaxSize < KINDA_SMALL_NUMBER)
    {
        return {0.0, 0.0, Z};
    }
    const double VSq2D = SizeSquared2D();
    if (VSq2D > MaxSize * MaxSize)
    {
        const double Scale = MaxSize * FMath::InvSqrt(VSq2D);
        return {X * Scale, Y * Scale, Z};
    }
    return *this;
}

FVector FVector::RotateAngleAxis(double AngleDeg, const FVector& Axis) const
{
    double S = 0.0;
    double C = 0.0;
    FMath::SinCos(&S, &C, FMath::DegreesToRadians(AngleDeg));

    const double XX = Axis.X * Axis.X;
    const double YY = Axis.Y * Axis.Y;
    const double ZZ = Axis.Z * Axis.Z;
    const double XY = Axis.X * Axis.Y;
    const double YZ = Axis.Y * Axis.Z;
    const double ZX = Axis.Z * Axis.X;
    const double XS = Axis.X * S;
    const double YS = Axis.Y * S;
    const double ZS = Axis.Z * S;
    const double OMC = 1.0 - C;

    // Rodrigues' rotation formula written out as a matrix product; it holds only for a unit Axis.
    // For 90 degrees about Z, S and OMC are 1 and C is 0, so (1, 0, 0) becomes (0, 1, 0).
    return {(OMC * XX + C) * X + (OMC * XY - ZS) * Y + (OMC * ZX + YS) * Z,
            (OMC * XY + ZS) * X + (OMC * YY + C) * Y + (OMC * YZ - XS) * Z,
            (OMC * ZX - YS) * X + (OMC * YZ + XS) * Y + (OMC * ZZ + C) * Z};
}

double FVector::HeadingAngle() const
{
    const FVector PlaneDir = FVector(X, Y, 0.0).GetSafeNormal();
    // Acos covers only 0 to pi, so the sign of Y picks the side: (0, -1, 0) gives pi / 2, then -pi
    // / 2. A vertical vector leaves PlaneDir zero and yields pi / 2.
    double Angle = FMath::Acos(PlaneDir.X);
    if (PlaneDir.Y < 0.0)
    {
        Angle *= -1.0;
    }
    return Angle;
}

// B is taken by value so that its Z can be dropped. If either vector has no extent in XY,
// Normalize leaves it at zero and the result is 0.
double FVector::CosineAngle2D(FVector B) const
{
    FVector A = *this;
    A.Z = 0.0;
    B.Z = 0.0;
    A.Normalize();
    B.Normalize();
    return A | B;
}

FVector2D FVector::UnitCartesianToSpherical() const
{
    // X is the angle down from the Z axis and Y the angle around it from X. The vector must not be
    // zero, because its size is a divisor.
    return {FMath::Acos(Z / Size()), FMath::Atan2(Y, X)};
}

FRotator FVector::Rotation() const
{
    // The square root is not negative, which keeps the pitch within -90 to 90; (0, 0, 5) gives
    // pitch 90.
    return {FMath::RadiansToDegrees(FMath::Atan2(Z, std::sqrt(X * X + Y * Y))),
            FMath::RadiansToDegrees(FMath::Atan2(Y, X)), 0.0};
}

FRotator FVector::ToOrientationRotator() const
{
    return Rotation();
}

FQuat FVector::ToOrientationQuat() const
{
    // Vector to rotator to quaternion with roll 0, without the trip through degrees.
    const double YawRad = FMath::Atan2(Y, X);
    const double PitchRad = FMath::Atan2(Z, std::sqrt(X * X + Y * Y));
    double SP = 0.0;
    double SY = 0.0;
    double CP = 0.0;
    double CY = 0.0;
    FMath::SinCos(&SP, &CP, PitchRad * 0.5);
    FMath::SinCos(&SY, &CY, YawRad * 0.5);
    // These are the products of FRotator::Quaternion with SR = 0 and CR = 1.
    return {SP * SY, -SP * CY, CP * SY, CP * CY};
}

std::string FVector::ToString() const
{
    return Printf("X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z);
}

FVector2D::FVector2D(const FIntPoint& Point) : X(Point.X), Y(Point.Y) {}

FIntPoint FVector2D::IntPoint() const
{
    return {FMath::RoundToInt(X), FMath::RoundToInt(Y)};
}

FIntPoint FVector2D::RoundToIntPoint() const
{
    return {FMath::RoundToInt(X), FMath::RoundToInt(Y)};
}

std::string FVector2D::ToString() const
{
    return Printf("X=%3.3f Y=%3.3f", X, Y);
}

std::string FVector3f::ToString() const
{
    return Printf("X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z);
}

std::string FIntPoint::ToString() const
{
    return Printf("X=%d Y=%d", X, Y);
}

// Truncates towards zero, so -1.7 becomes -1, whereas FVector2D rounds when it becomes an
// FIntPoint.
FIntVector::FIntVector(const FVector& V)
    : X(FMath::TruncToInt(V.X)), Y(FMath::TruncToInt(V.Y)), Z(FMath::TruncToInt(V.Z))
{
}

std::string FIntVector::ToString() const
{
    return Printf("X=%d Y=%d Z=%d", X, Y, Z);
}
