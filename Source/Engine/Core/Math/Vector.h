/*
 * Supplies the three-component value type that the rotation and transform code computes with, most
 * of it inline. Arithmetic operators between two vectors work component by component; | and ^ are
 * the dot and cross products. Size tests work on squared lengths where they can, which saves a
 * square root. The normalising functions differ mainly in how they treat a vector too short to
 * have a direction: some return zero, Normalize reports false and leaves it alone, and
 * GetUnsafeNormal divides regardless. Tolerances are absolute, so a suitable value depends on the
 * magnitudes being compared.
 */
#pragma once

#include "Core/Math/MathUtility.h"
#include "Core/Math/Vector2D.h"
#include "Core/Serialization/Archive.h"

#include <string>

// A 3-D vector in double precision. Centimetres; X forward, Y right, Z up (left-handed).
struct FVector
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    // Only declared here, because FVector is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector UpVector;
    static const FVector DownVector;
    static const FVector ForwardVector;
    static const FVector BackwardVector;
    static const FVector RightVector;
    static const FVector LeftVector;
    static const FVector XAxisVector;
    static const FVector YAxisVector;
    static const FVector ZAxisVector;

    constexpr FVector() = default;
    explicit constexpr FVector(EForceInit) {}
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
    // Explicit, so that a bare number does not silently turn into a vector with three equal
    // components.
    explicit constexpr FVector(double InF) : X(InF), Y(InF), Z(InF) {}
    constexpr FVector(const FVector2D& V, double InZ) : X(V.X), Y(V.Y), Z(InZ) {}
    explicit FVector(const FVector3f& V);
    explicit FVector(const FIntVector& V);
    explicit FVector(const FIntPoint& P);

    constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    // Scales each axis separately, which is how two Scale3D values are combined. It is not the dot
    // product.
    constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    constexpr FVector operator/(const FVector& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
    constexpr FVector operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
    constexpr FVector operator/(double Scale) const
    {
        // One division and three multiplications, so the last bit can differ from dividing each
        // component. A Scale of 0 gives infinities or NaN at run time.
        const double RScale = 1.0 / Scale;
        return {X * RScale, Y * RScale, Z * RScale};
    }
    constexpr FVector operator+(double Bias) const { return {X + Bias, Y + Bias, Z + Bias}; }
    constexpr FVector operator-(double Bias) const { return {X - Bias, Y - Bias, Z - Bias}; }
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }
    // Dot product.
    constexpr double operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    // Cross product.
    constexpr FVector operator^(const FVector& V) const
    {
        // Order matters: ForwardVector ^ RightVector is UpVector, and swapping them gives
        // DownVector. In C++ both ^ and | bind more loosely than +, * and ==, so these products
        // need parentheses inside larger expressions.
        return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X};
    }

    FVector& operator+=(const FVector& V)
    {
        X += V.X;
        Y += V.Y;
        Z += V.Z;
        return *this;
    }
    FVector& operator-=(const FVector& V)
    {
        X -= V.X;
        Y -= V.Y;
        Z -= V.Z;
        return *this;
    }
    FVector& operator*=(const FVector& V)
    {
        X *= V.X;
        Y *= V.Y;
        Z *= V.Z;
        return *this;
    }
    FVector& operator/=(const FVector& V)
    {
        X /= V.X;
        Y /= V.Y;
        Z /= V.Z;
        return *this;
    }
    // Scale is a copy, so V *= V.X multiplies all three components by the old X.
    FVector& operator*=(double Scale)
    {
        X *= Scale;
        Y *= Scale;
        Z *= Scale;
        return *this;
    }
    FVector& operator/=(double Scale)
    {
        const double RScale = 1.0 / Scale;
        X *= RScale;
        Y *= RScale;
        Z *= RScale;
        return *this;
    }

    // Exact, so rounding makes computed values differ, and a vector holding NaN is not equal even
    // to itself. Equals takes a tolerance.
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return !(*this == V); }

    // There is no range check: an index other than 0 or 1 refers to Z.
    double& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    double operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    double& Component(int32 Index) { return (*this)[Index]; }
    double Component(int32 Index) const { return (*this)[Index]; }

    static constexpr double DotProduct(const FVector& A, const FVector& B) { return A | B; }
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
    static double Dist(const FVector& A, const FVector& B) { return std::sqrt(DistSquared(A, B)); }
    static double Distance(const FVector& A, const FVector& B) { return Dist(A, B); }
    // Orders pairs the same way as Dist without the square root, so limits must be squared too:
    // (0, 0, 0) and (3, 4, 0) give 25 here and 5 from Dist.
    static constexpr double DistSquared(const FVector& A, const FVector& B)
    {
        return (B.X - A.X) * (B.X - A.X) + (B.Y - A.Y) * (B.Y - A.Y) + (B.Z - A.Z) * (B.Z - A.Z);
    }
    static double Dist2D(const FVector& A, const FVector& B) { return std::sqrt(DistSquared2D(A, B)); }
    static double DistXY(const FVector& A, const FVector& B) { return Dist2D(A, B); }
    static constexpr double DistSquared2D(const FVector& A, const FVector& B)
    {
        return (B.X - A.X) * (B.X - A.X) + (B.Y - A.Y) * (B.Y - A.Y);
    }
    static constexpr double DistSquaredXY(const FVector& A, const FVector& B) { return DistSquared2D(A, B); }
    // Picks per component, so the result may be neither input: (1, 5, 0) and (4, 2, 0) give (4, 5,
    // 0).
    static constexpr FVector Max(const FVector& A, const FVector& B)
    {
        return {FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y), FMath::Max(A.Z, B.Z)};
    }
    static constexpr FVector Min(const FVector& A, const FVector& B)
    {
        return {FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y), FMath::Min(A.Z, B.Z)};
    }

    void Set(double InX, double InY, double InZ)
    {
        X = InX;
        Y = InY;
        Z = InZ;
    }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    double Size() const { return std::sqrt(SizeSquared()); }
    double Length() const { return Size(); }
    double SquaredLength() const { return SizeSquared(); }
    constexpr double SizeSquared2D() const { return X * X + Y * Y; }
    double Size2D() const { return std::sqrt(SizeSquared2D()); }
    // Signed, so (-5, 1, 2) gives 2, while GetAbsMax gives 5.
    constexpr double GetMax() const { return FMath::Max3(X, Y, Z); }
    constexpr double GetMin() const { return FMath::Min3(X, Y, Z); }
    double GetAbsMax() const { return FMath::Max3(std::fabs(X), std::fabs(Y), std::fabs(Z)); }
    double GetAbsMin() const { return FMath::Min3(std::fabs(X), std::fabs(Y), std::fabs(Z)); }
    FVector GetAbs() const { return {std::fabs(X), std::fabs(Y), std::fabs(Z)}; }
    constexpr FVector ComponentMin(const FVector& V) const { return Min(*this, V); }
    constexpr FVector ComponentMax(const FVector& V) const { return Max(*this, V); }
    // 1 for components at or above zero, else -1.
    constexpr FVector GetSignVector() const
    {
        // Zero counts as positive, so multiplying an axis by its sign, as the matrix path of
        // FTransform does, cannot erase it.
        return {X >= 0.0 ? 1.0 : -1.0, Y >= 0.0 ? 1.0 : -1.0, Z >= 0.0 ? 1.0 : -1.0};
    }

    bool IsNearlyZero(double Tolerance = KINDA_SMALL_NUMBER) const
    {
        // Tests each component and not the length, so the accepted region is a cube and a passing
        // vector can be longer than Tolerance.
        return std::fabs(X) <= Tolerance && std::fabs(Y) <= Tolerance && std::fabs(Z) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.0 && Y == 0.0 && Z == 0.0; }
    bool Equals(const FVector& V, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance && std::fabs(Z - V.Z) <= Tolerance;
    }
    bool AllComponentsEqual(double Tolerance = KINDA_SMALL_NUMBER) const
    {
        // The third test is needed because closeness does not carry over: with Tolerance 1, the
        // vector (1, 0, 2) passes the first two but Y and Z are 2 apart.
        return std::fabs(X - Y) <= Tolerance && std::fabs(X - Z) <= Tolerance && std::fabs(Y - Z) <= Tolerance;
    }
    // Measures the error of the squared size, about twice that of the length: a length of 1.01 is
    // off by 0.0201.
    bool IsNormalized() const { return std::fabs(1.0 - SizeSquared()) < THRESH_VECTOR_NORMALIZED; }
    bool IsUnit(double LengthSquaredTolerance = KINDA_SMALL_NUMBER) const
    {
        return std::fabs(1.0 - SizeSquared()) < LengthSquaredTolerance;
    }
    // True for infinities as well as NaN.
    bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z); }

    // A squared size of exactly 1 returns the vector itself; below Tolerance, zero; otherwise the
    // vector scaled by 1 / sqrt(squared size).
    FVector GetSafeNormal(double Tolerance = SMALL_NUMBER) const
    {
        const double SquareSum = X * X + Y * Y + Z * Z;
        // Returns vectors such as the axis constants bit for bit, with no rounding from a needless
        // scale.
        if (SquareSum == 1.0)
        {
            return *this;
        }
        // Tolerance applies to the squared size: a Tolerance of 0.01 turns vectors shorter than
        // 0.1 into zero.
        if (SquareSum < Tolerance)
        {
            return ZeroVector;
        }
        const double Scale = FMath::InvSqrt(SquareSum);
        return {X * Scale, Y * Scale, Z * Scale};
    }
    // The same rule in the XY plane; Z of the result is 0.
    FVector GetSafeNormal2D(double Tolerance = SMALL_NUMBER) const
    {
        const double SquareSum = X * X + Y * Y;
        if (SquareSum == 1.0)
        {
            // X and Y already have unit length together, so only a non-zero Z needs removing.
            return (Z == 0.0) ? *this : FVector(X, Y, 0.0);
        }
        if (SquareSum < Tolerance)
        {
            return ZeroVector;
        }
        const double Scale = FMath::InvSqrt(SquareSum);
        return {X * Scale, Y * Scale, 0.0};
    }
    // No guard against a zero vector, whose squared size of 0 has no finite inverse square root.
    // Callers must know that the vector has length.
    FVector GetUnsafeNormal() const
    {
        const double Scale = FMath::InvSqrt(X * X + Y * Y + Z * Z);
        return {X * Scale, Y * Scale, Z * Scale};
    }
    // Normalises in place when the squared size exceeds Tolerance; otherwise leaves it and returns false.
    bool Normalize(double Tolerance = SMALL_NUMBER)
    {
        const double SquareSum = X * X + Y * Y + Z * Z;
        // Strict, so a squared size equal to Tolerance is left alone here, although GetSafeNormal
        // would still scale it.
        if (SquareSum > Tolerance)
        {
            const double Scale = FMath::InvSqrt(SquareSum);
            X *= Scale;
            Y *= Scale;
            Z *= Scale;
            return true;
        }
        return false;
    }
    void ToDirectionAndLength(FVector& OutDir, double& OutLength) const
    {
        OutLength = Size();
        // The threshold applies to the length itself, not to its square as in GetSafeNormal.
        // OutLength still reports the small length when OutDir is set to zero.
        if (OutLength > SMALL_NUMBER)
        {
            const double OneOverLength = 1.0 / OutLength;
            OutDir = {X * OneOverLength, Y * OneOverLength, Z * OneOverLength};
        }
        else
        {
            OutDir = ZeroVector;
        }
    }
    FVector GetClampedToMaxSize(double MaxSize) const;
    FVector GetClampedToSize(double MinSize, double MaxSize) const;
    FVector GetClampedToMaxSize2D(double MaxSize) const;
    // Clamps each component on its own, so the direction can change: (10, 1, 0) with Radius 5
    // becomes (5, 1, 0). GetClampedToMaxSize keeps the direction.
    FVector BoundToCube(double Radius) const
    {
        return {FMath::Clamp(X, -Radius, Radius), FMath::Clamp(Y, -Radius, Radius), FMath::Clamp(Z, -Radius, Radius)};
    }
    // The parameters hide the static Min and Max functions in this body. Each component of Min
    // must not exceed that of Max for the clamp to make sense.
    FVector BoundToBox(const FVector& Min, const FVector& Max) const
    {
        return {FMath::Clamp(X, Min.X, Max.X), FMath::Clamp(Y, Min.Y, Max.Y), FMath::Clamp(Z, Min.Z, Max.Z)};
    }
    // Dividing by A | A allows A to have a length other than 1: (2, 3, 0) onto (4, 0, 0) gives 8 /
    // 16 = 0.5, hence (2, 0, 0). A zero A gives 0 / 0.
    constexpr FVector ProjectOnTo(const FVector& A) const { return A * ((*this | A) / (A | A)); }
    // Leaves out the division, so Normal must have unit length; a Normal of length 2 would make
    // the result four times too long.
    constexpr FVector ProjectOnToNormal(const FVector& Normal) const { return Normal * (*this | Normal); }
    constexpr FVector MirrorByVector(const FVector& MirrorNormal) const
    {
        // Reflects in the plane through the origin with the given unit normal. For (1, -1, 0) and
        // normal (0, 1, 0) the dot product is -1, so (0, -2, 0) is subtracted and (1, 1, 0)
        // results.
        return *this - MirrorNormal * (2.0 * (*this | MirrorNormal));
    }
    // Rotated about Axis (a unit vector) by AngleDeg.
    FVector RotateAngleAxis(double AngleDeg, const FVector& Axis) const;
    // Signed angle from X forward in the XY plane, in radians and positive towards Y; Z is
    // ignored.
    double HeadingAngle() const;
    double CosineAngle2D(FVector B) const;
    FVector2D UnitCartesianToSpherical() const;

    // The rotation that points X forward along this vector (roll 0).
    FRotator Rotation() const;
    FRotator ToOrientationRotator() const;
    // Gives the orientation of Rotation() as a quaternion, with roll 0 as well.
    FQuat ToOrientationQuat() const;

    // "X=%3.3f Y=%3.3f Z=%3.3f"
    std::string ToString() const;
};

// Defined here because the type is now complete; inline lets many source files include the header
// without duplicate definitions.
inline constexpr FVector FVector::ZeroVector{0.0, 0.0, 0.0};
inline constexpr FVector FVector::OneVector{1.0, 1.0, 1.0};
inline constexpr FVector FVector::UpVector{0.0, 0.0, 1.0};
inline constexpr FVector FVector::DownVector{0.0, 0.0, -1.0};
inline constexpr FVector FVector::ForwardVector{1.0, 0.0, 0.0};
inline constexpr FVector FVector::BackwardVector{-1.0, 0.0, 0.0};
inline constexpr FVector FVector::RightVector{0.0, 1.0, 0.0};
inline constexpr FVector FVector::LeftVector{0.0, -1.0, 0.0};
inline constexpr FVector FVector::XAxisVector{1.0, 0.0, 0.0};
inline constexpr FVector FVector::YAxisVector{0.0, 1.0, 0.0};
inline constexpr FVector FVector::ZAxisVector{0.0, 0.0, 1.0};

// Lets the number stand on the left, which a member operator cannot do.
constexpr FVector operator*(double Scale, const FVector& V)
{
    return V * Scale;
}

// Drops Z. The body reads members of FVector, so it has to come after the full definition of the
// struct.
inline FVector2D::FVector2D(const FVector& V) : X(V.X), Y(V.Y) {}

inline FArchive& operator<<(FArchive& Ar, FVector& V)
{
    // V is a non-const reference so that an archive can fill it when loading as well as read it
    // when saving. The order X, Y, Z is part of the stored format.
    return Ar << V.X << V.Y << V.Z;
}
