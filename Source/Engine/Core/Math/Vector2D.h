/*
 * Does 2-D arithmetic on a plain value type whose whole state is two doubles. The operators work
 * axis by axis, and the named helpers are thin layers over them: Distance takes the root of
 * DistSquared, Size the root of SizeSquared. Equality with == is exact, while Equals and
 * IsNearlyZero allow a tolerance on each axis. The normalising functions instead compare their
 * tolerance with the squared length.
 */
#pragma once

#include "Core/Math/MathUtility.h"
#include "Core/Serialization/Archive.h"

#include <string>

// A 2-D vector in double precision.
struct FVector2D
{
    double X = 0.0;
    double Y = 0.0;

    // The struct is still incomplete here, so constants of its own type can only be declared;
    // their inline constexpr definitions follow the struct.
    static const FVector2D ZeroVector;
    static const FVector2D UnitVector;
    static const FVector2D Unit45Deg;

    constexpr FVector2D() = default;
    // Ignores its argument and leaves the member defaults, so the result is (0, 0).
    explicit constexpr FVector2D(EForceInit) {}
    constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}
    explicit constexpr FVector2D(double InF) : X(InF), Y(InF) {}
    explicit FVector2D(const FIntPoint& Point);
    // Drops Z; defined in Vector.h.
    explicit FVector2D(const FVector& V);

    constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
    constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
    constexpr FVector2D operator*(const FVector2D& V) const { return {X * V.X, Y * V.Y}; }
    constexpr FVector2D operator/(const FVector2D& V) const { return {X / V.X, Y / V.Y}; }
    constexpr FVector2D operator*(double Scale) const { return {X * Scale, Y * Scale}; }
    // Divides once and multiplies twice, so the last bit may differ from X / Scale. A zero Scale
    // makes the reciprocal infinite, and a zero component then becomes NaN.
    constexpr FVector2D operator/(double Scale) const
    {
        const double RScale = 1.0 / Scale;
        return {X * RScale, Y * RScale};
    }
    constexpr FVector2D operator+(double A) const { return {X + A, Y + A}; }
    constexpr FVector2D operator-(double A) const { return {X - A, Y - A}; }
    constexpr FVector2D operator-() const { return {-X, -Y}; }
    // Dot and cross (the Z of the 3-D cross product).
    constexpr double operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
    // Positive when V lies counter-clockwise (X towards Y) of this vector: (1, 0) ^ (0, 1) is 1,
    // and swapping the operands gives -1.
    constexpr double operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }

    FVector2D& operator+=(const FVector2D& V)
    {
        X += V.X;
        Y += V.Y;
        return *this;
    }
    FVector2D& operator-=(const FVector2D& V)
    {
        X -= V.X;
        Y -= V.Y;
        return *this;
    }
    FVector2D& operator*=(const FVector2D& V)
    {
        X *= V.X;
        Y *= V.Y;
        return *this;
    }
    FVector2D& operator/=(const FVector2D& V)
    {
        X /= V.X;
        Y /= V.Y;
        return *this;
    }
    // Scale is passed by value, so V *= V.X scales both axes by the old X even though X changes
    // first.
    FVector2D& operator*=(double Scale)
    {
        X *= Scale;
        Y *= Scale;
        return *this;
    }
    FVector2D& operator/=(double Scale)
    {
        const double RScale = 1.0 / Scale;
        X *= RScale;
        Y *= RScale;
        return *this;
    }

    // Exact comparison: 0.0 equals -0.0, and a vector holding NaN is unequal even to itself.
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr bool operator!=(const FVector2D& V) const { return !(*this == V); }

    // Index 0 is X and every other value is Y, so loops over the axes must stop at 1.
    double& operator[](int32 Index) { return Index == 0 ? X : Y; }
    double operator[](int32 Index) const { return Index == 0 ? X : Y; }

    static constexpr double DotProduct(const FVector2D& A, const FVector2D& B) { return A | B; }
    static constexpr double CrossProduct(const FVector2D& A, const FVector2D& B) { return A ^ B; }
    static constexpr double DistSquared(const FVector2D& A, const FVector2D& B)
    {
        return (B.X - A.X) * (B.X - A.X) + (B.Y - A.Y) * (B.Y - A.Y);
    }
    static double Distance(const FVector2D& A, const FVector2D& B) { return std::sqrt(DistSquared(A, B)); }
    // Picks per axis, so the result may be neither input: (1, 5) and (3, 2) give (3, 5).
    static constexpr FVector2D Max(const FVector2D& A, const FVector2D& B)
    {
        return {FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y)};
    }
    static constexpr FVector2D Min(const FVector2D& A, const FVector2D& B)
    {
        return {FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y)};
    }

    void Set(double InX, double InY)
    {
        X = InX;
        Y = InY;
    }
    constexpr double SizeSquared() const { return X * X + Y * Y; }
    double Size() const { return std::sqrt(SizeSquared()); }
    double Length() const { return Size(); }
    double SquaredLength() const { return SizeSquared(); }
    constexpr double GetMax() const { return FMath::Max(X, Y); }
    constexpr double GetMin() const { return FMath::Min(X, Y); }
    // Compares magnitudes where GetMax compares signed values: for (-7, 2) this gives 7 and GetMax
    // gives 2.
    double GetAbsMax() const { return FMath::Max(std::fabs(X), std::fabs(Y)); }
    FVector2D GetAbs() const { return {std::fabs(X), std::fabs(Y)}; }
    // Zero counts as positive, so no axis of the result is ever 0.
    constexpr FVector2D GetSignVector() const { return {X >= 0.0 ? 1.0 : -1.0, Y >= 0.0 ? 1.0 : -1.0}; }
    constexpr FVector2D ClampAxes(double MinAxis, double MaxAxis) const
    {
        return {FMath::Clamp(X, MinAxis, MaxAxis), FMath::Clamp(Y, MinAxis, MaxAxis)};
    }

    // A squared size of exactly 1 returns the vector itself; below Tolerance, zero.
    FVector2D GetSafeNormal(double Tolerance = SMALL_NUMBER) const
    {
        const double SquareSum = X * X + Y * Y;
        if (SquareSum == 1.0)
        {
            return *this;
        }
        // Tolerance is measured against the squared length: 0.0001 cuts off vectors shorter than
        // 0.01. Keep it above zero, or a zero vector gets past this test and reaches InvSqrt.
        if (SquareSum < Tolerance)
        {
            return ZeroVector;
        }
        const double Scale = FMath::InvSqrt(SquareSum);
        return {X * Scale, Y * Scale};
    }
    // Works in place and reports nothing. A vector too short to scale is set to zero, and so is
    // one holding NaN, because NaN fails the > test.
    void Normalize(double Tolerance = SMALL_NUMBER)
    {
        const double SquareSum = X * X + Y * Y;
        if (SquareSum > Tolerance)
        {
            const double Scale = FMath::InvSqrt(SquareSum);
            X *= Scale;
            Y *= Scale;
            return;
        }
        X = 0.0;
        Y = 0.0;
    }
    // Tests each axis alone, so the accepted region is a square: with Tolerance 1, (0.9, 0.9)
    // passes though its length is about 1.27.
    bool IsNearlyZero(double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return std::fabs(X) <= Tolerance && std::fabs(Y) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.0 && Y == 0.0; }
    bool Equals(const FVector2D& V, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance;
    }
    // True for infinities as well as NaN, since isfinite rejects both.
    bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y); }
    // Rotated counter-clockwise (X towards Y) by AngleDeg.
    FVector2D GetRotated(double AngleDeg) const
    {
        const double Radians = FMath::DegreesToRadians(AngleDeg);
        const double S = std::sin(Radians);
        const double C = std::cos(Radians);
        return {C * X - S * Y, S * X + C * Y};
    }
    // A quarter turn counter-clockwise without the rounding of sin and cos: (1, 0) becomes (0, 1).
    constexpr FVector2D GetPerpendicular() const { return {-Y, X}; }
    FIntPoint IntPoint() const;
    FIntPoint RoundToIntPoint() const;

    std::string ToString() const;
};

inline constexpr FVector2D FVector2D::ZeroVector{0.0, 0.0};
inline constexpr FVector2D FVector2D::UnitVector{1.0, 1.0};
inline constexpr FVector2D FVector2D::Unit45Deg{0.7071067811865476, 0.7071067811865476};

constexpr FVector2D operator*(double Scale, const FVector2D& V)
{
    return V * Scale;
}

// X before Y is the serialized order; swapping them would misread data already saved.
inline FArchive& operator<<(FArchive& Ar, FVector2D& V)
{
    return Ar << V.X << V.Y;
}
