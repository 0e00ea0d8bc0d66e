/*
 * Gives integer grid coordinates value semantics: component-wise arithmetic, exact comparison,
 * hashing and archive streaming. Equality and GetTypeHash read the same three components, and
 * std::hash forwards to GetTypeHash, so equal vectors hash alike and can serve as keys in
 * unordered containers. Arithmetic is plain int32, so callers must keep results in range and
 * divisors non-zero.
 */
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/MathUtility.h"
#include "Core/Serialization/Archive.h"

#include <cstddef>
#include <functional>
#include <string>

// A 3-D integer vector (grid cells).
struct FIntVector
{
    int32 X = 0;
    int32 Y = 0;
    int32 Z = 0;

    // Declared const here and defined constexpr after the struct, because a member of the struct's
    // own type needs that type to be complete.
    static const FIntVector ZeroValue;
    static const FIntVector NoneValue;

    constexpr FIntVector() = default;
    explicit constexpr FIntVector(EForceInit) {}
    constexpr FIntVector(int32 InX, int32 InY, int32 InZ) : X(InX), Y(InY), Z(InZ) {}
    explicit constexpr FIntVector(int32 InValue) : X(InValue), Y(InValue), Z(InValue) {}
    // Truncates each component (guarded like FMath::TruncToInt).
    explicit FIntVector(const FVector& V);

    constexpr FIntVector operator+(const FIntVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FIntVector operator-(const FIntVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    constexpr FIntVector operator*(int32 Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
    // Integer division truncates towards zero: -7 / 2 gives -3, so negative cells are not floored.
    constexpr FIntVector operator/(int32 Divisor) const { return {X / Divisor, Y / Divisor, Z / Divisor}; }
    constexpr FIntVector operator-() const { return {-X, -Y, -Z}; }
    FIntVector& operator+=(const FIntVector& V)
    {
        X += V.X;
        Y += V.Y;
        Z += V.Z;
        return *this;
    }
    FIntVector& operator-=(const FIntVector& V)
    {
        X -= V.X;
        Y -= V.Y;
        Z -= V.Z;
        return *this;
    }
    FIntVector& operator*=(int32 Scale)
    {
        X *= Scale;
        Y *= Scale;
        Z *= Scale;
        return *this;
    }
    FIntVector& operator/=(int32 Divisor)
    {
        X /= Divisor;
        Y /= Divisor;
        Z /= Divisor;
        return *this;
    }
    constexpr bool operator==(const FIntVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FIntVector& V) const { return !(*this == V); }
    int32& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    int32 operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }

    constexpr int32 GetMax() const { return FMath::Max3(X, Y, Z); }
    constexpr int32 GetMin() const { return FMath::Min3(X, Y, Z); }
    constexpr bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }
    // The products are taken in double because 50000 * 50000 already exceeds int32.
    float Size() const { return static_cast<float>(std::sqrt(double(X) * X + double(Y) * Y + double(Z) * Z)); }

    std::string ToString() const;
};

inline constexpr FIntVector FIntVector::ZeroValue{0, 0, 0};
inline constexpr FIntVector FIntVector::NoneValue{INDEX_NONE, INDEX_NONE, INDEX_NONE};

inline std::size_t GetTypeHash(const FIntVector& V)
{
    std::size_t Hash = std::hash<int32>()(V.X);
    // Multiplying before each xor makes the component order count, so swapped coordinates tend to
    // hash differently.
    Hash = Hash * 1000003u ^ std::hash<int32>()(V.Y);
    Hash = Hash * 1000003u ^ std::hash<int32>()(V.Z);
    return Hash;
}

template <> struct std::hash<FIntVector>
{
    std::size_t operator()(const FIntVector& V) const { return GetTypeHash(V); }
};

inline FArchive& operator<<(FArchive& Ar, FIntVector& V)
{
    // The order X, Y, Z is the serialized layout; changing it would misread data already written.
    return Ar << V.X << V.Y << V.Z;
}
