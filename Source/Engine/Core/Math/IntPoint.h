/*
 * Provides a pair of int32 coordinates with componentwise arithmetic, size queries, hashing and
 * serialisation. Arithmetic stays in int32 without overflow checks, while the squared length is
 * computed in int64. Equality and the hash both depend on X and Y alone, which lets the point
 * serve as a key in the standard unordered containers.
 */
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/MathUtility.h"
#include "Core/Serialization/Archive.h"

#include <cstddef>
#include <functional>
#include <string>

// A 2-D integer point (pixels, tiles).
struct FIntPoint
{
    int32 X = 0;
    int32 Y = 0;

    static const FIntPoint ZeroValue;
    // An ordinary value used as a marker, so a real point with both coordinates equal to
    // INDEX_NONE cannot be told from it.
    static const FIntPoint NoneValue;

    constexpr FIntPoint() = default;
    explicit constexpr FIntPoint(EForceInit) {}
    constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
    // Explicit, so that a lone integer does not silently turn into a point.
    explicit constexpr FIntPoint(int32 InXY) : X(InXY), Y(InXY) {}

    constexpr FIntPoint operator+(const FIntPoint& P) const { return {X + P.X, Y + P.Y}; }
    constexpr FIntPoint operator-(const FIntPoint& P) const { return {X - P.X, Y - P.Y}; }
    constexpr FIntPoint operator*(const FIntPoint& P) const { return {X * P.X, Y * P.Y}; }
    // Integer division drops the fraction towards zero, so -7 / 2 gives -3. A zero component in P
    // is undefined behaviour.
    constexpr FIntPoint operator/(const FIntPoint& P) const { return {X / P.X, Y / P.Y}; }
    constexpr FIntPoint operator*(int32 Scale) const { return {X * Scale, Y * Scale}; }
    constexpr FIntPoint operator/(int32 Divisor) const { return {X / Divisor, Y / Divisor}; }
    constexpr FIntPoint operator-() const { return {-X, -Y}; }
    FIntPoint& operator+=(const FIntPoint& P)
    {
        X += P.X;
        Y += P.Y;
        return *this;
    }
    FIntPoint& operator-=(const FIntPoint& P)
    {
        X -= P.X;
        Y -= P.Y;
        return *this;
    }
    FIntPoint& operator*=(int32 Scale)
    {
        X *= Scale;
        Y *= Scale;
        return *this;
    }
    FIntPoint& operator/=(int32 Divisor)
    {
        X /= Divisor;
        Y /= Divisor;
        return *this;
    }
    constexpr bool operator==(const FIntPoint& P) const { return X == P.X && Y == P.Y; }
    constexpr bool operator!=(const FIntPoint& P) const { return !(*this == P); }
    // Index 0 is X and every other index gives Y, with no range check.
    int32& operator[](int32 Index) { return Index == 0 ? X : Y; }
    int32 operator[](int32 Index) const { return Index == 0 ? X : Y; }

    constexpr int32 GetMax() const { return FMath::Max(X, Y); }
    constexpr int32 GetMin() const { return FMath::Min(X, Y); }
    // Widening before the multiplication matters: 50000 squared is 2500000000, already too large
    // for int32.
    constexpr int64 SizeSquared() const { return int64(X) * X + int64(Y) * Y; }
    // The root is truncated, not rounded: (3, 4) gives 5 and (1, 1) gives 1.
    int32 Size() const { return static_cast<int32>(std::sqrt(static_cast<double>(SizeSquared()))); }
    constexpr FIntPoint ComponentMin(const FIntPoint& P) const { return {FMath::Min(X, P.X), FMath::Min(Y, P.Y)}; }
    constexpr FIntPoint ComponentMax(const FIntPoint& P) const { return {FMath::Max(X, P.X), FMath::Max(Y, P.Y)}; }
    static constexpr FIntPoint DivideAndRoundUp(FIntPoint Lhs, int32 Divisor)
    {
        return {FMath::DivideAndRoundUp(Lhs.X, Divisor), FMath::DivideAndRoundUp(Lhs.Y, Divisor)};
    }
    static constexpr FIntPoint DivideAndRoundDown(FIntPoint Lhs, int32 Divisor)
    {
        return {Lhs.X / Divisor, Lhs.Y / Divisor};
    }

    std::string ToString() const;
};

inline constexpr FIntPoint FIntPoint::ZeroValue{0, 0};
inline constexpr FIntPoint FIntPoint::NoneValue{INDEX_NONE, INDEX_NONE};

inline std::size_t GetTypeHash(const FIntPoint& P)
{
    // X fills the high half and Y the low half. Going through uint32 stops a negative Y from
    // sign-extending over X: (1, -1) packs to 0x00000001FFFFFFFF.
    return std::hash<uint64>()((uint64(uint32(P.X)) << 32) | uint32(P.Y));
}

// Lets std::unordered_map and std::unordered_set take FIntPoint keys without naming a hasher.
template <> struct std::hash<FIntPoint>
{
    std::size_t operator()(const FIntPoint& P) const { return GetTypeHash(P); }
};

inline FArchive& operator<<(FArchive& Ar, FIntPoint& P)
{
    return Ar << P.X << P.Y;
}
