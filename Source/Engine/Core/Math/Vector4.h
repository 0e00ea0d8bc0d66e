/*
 * Adds a fourth component to the double-precision vector, with arithmetic and comparisons that
 * treat W like the other three. An FVector enters through a constructor that supplies W and leaves
 * through ToVector, which drops it.
 */
#pragma once

#include "Core/Math/Vector.h"

// A 4-component double vector (homogeneous points, matrix rows).
struct FVector4
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 0.0;

    constexpr FVector4() = default;
    explicit constexpr FVector4(EForceInit) {}
    constexpr FVector4(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // Not explicit, so an FVector converts silently with W = 1, the homogeneous form of a point.
    // Pass 0 for a direction, which translation must not move.
    constexpr FVector4(const FVector& V, double InW = 1.0) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}

    constexpr FVector4 operator+(const FVector4& V) const { return {X + V.X, Y + V.Y, Z + V.Z, W + V.W}; }
    constexpr FVector4 operator-(const FVector4& V) const { return {X - V.X, Y - V.Y, Z - V.Z, W - V.W}; }
    constexpr FVector4 operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale, W * Scale}; }
    constexpr FVector4 operator-() const { return {-X, -Y, -Z, -W}; }
    constexpr bool operator==(const FVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
    constexpr bool operator!=(const FVector4& V) const { return !(*this == V); }
    double& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }
    double operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }
    // W counts too, so (1, 0, 0, 1) and (2, 0, 0, 2) differ though they are the same homogeneous
    // point.
    bool Equals(const FVector4& V, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance && std::fabs(Z - V.Z) <= Tolerance &&
               std::fabs(W - V.W) <= Tolerance;
    }
    // No division by W: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    constexpr FVector ToVector() const { return {X, Y, Z}; }
};

inline FArchive& operator<<(FArchive& Ar, FVector4& V)
{
    return Ar << V.X << V.Y << V.Z << V.W;
}
