#pragma once

#include "Core/Math/Vector.h"

// A single-precision 3-D vector, for vertex data.
struct FVector3f
{
    // These three floats are the only per-object data, so arrays of the struct are tightly packed;
    // another member would change the stride of vertex data.
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    static const FVector3f ZeroVector;
    static const FVector3f OneVector;
    static const FVector3f UpVector;
    static const FVector3f ForwardVector;
    static const FVector3f RightVector;

    constexpr FVector3f() = default;
    explicit constexpr FVector3f(EForceInit) {}
    constexpr FVector3f(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
    explicit constexpr FVector3f(float InF) : X(InF), Y(InF), Z(InF) {}
    // Explicit because digits can be lost: a float holds about seven significant decimal digits,
    // so 16777217.0 becomes 16777216.0f.
    explicit constexpr FVector3f(const FVector& V)
        : X(static_cast<float>(V.X)), Y(static_cast<float>(V.Y)), Z(static_cast<float>(V.Z))
    {
    }

    constexpr FVector3f operator+(const FVector3f& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector3f operator-(const FVector3f& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    constexpr FVector3f operator*(const FVector3f& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    constexpr FVector3f operator/(const FVector3f& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
    constexpr FVector3f operator*(float Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
    constexpr FVector3f operator/(float Scale) const
    {
        const float RScale = 1.0f / Scale;
        return {X * RScale, Y * RScale, Z * RScale};
    }
    constexpr FVector3f operator-() const { return {-X, -Y, -Z}; }
    constexpr float operator|(const FVector3f& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    // The order of the operands sets the sign: A ^ B is the negative of B ^ A.
    constexpr FVector3f operator^(const FVector3f& V) const
    {
        return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X};
    }
    FVector3f& operator+=(const FVector3f& V)
    {
        X += V.X;
        Y += V.Y;
        Z += V.Z;
        return *this;
    }
    FVector3f& operator-=(const FVector3f& V)
    {
        X -= V.X;
        Y -= V.Y;
        Z -= V.Z;
        return *this;
    }
    FVector3f& operator*=(float Scale)
    {
        X *= Scale;
        Y *= Scale;
        Z *= Scale;
        return *this;
    }
    // Takes Scale by value and inverts it once, so dividing by one of the vector's own components
    // still uses the original value on all three axes.
    FVector3f& operator/=(float Scale)
    {
        const float RScale = 1.0f / Scale;
        X *= RScale;
        Y *= RScale;
        Z *= RScale;
        return *this;
    }
    constexpr bool operator==(const FVector3f& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector3f& V) const { return !(*this == V); }
    // Index 0 is X, 1 is Y and anything else is Z.
    float& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    float operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }

    static constexpr float DotProduct(const FVector3f& A, const FVector3f& B) { return A | B; }
    static constexpr FVector3f CrossProduct(const FVector3f& A, const FVector3f& B) { return A ^ B; }

    // The squares overflow to infinity once a component passes roughly 1.8e19, far earlier than in
    // the double types; Size inherits that limit.
    constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z; }
    float Size() const { return std::sqrt(SizeSquared()); }
    bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return std::fabs(X) <= Tolerance && std::fabs(Y) <= Tolerance && std::fabs(Z) <= Tolerance;
    }
    bool Equals(const FVector3f& V, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance && std::fabs(Z - V.Z) <= Tolerance;
    }
    FVector3f GetSafeNormal(float Tolerance = SMALL_NUMBER) const
    {
        const float SquareSum = X * X + Y * Y + Z * Z;
        // Skips the scaling for a vector already of unit length, so it comes back bit for bit the
        // same.
        if (SquareSum == 1.0f)
        {
            return *this;
        }
        // Compared with the squared length. (0, 3, 4) has 25 here and goes on to be scaled by
        // about 0.2, giving roughly (0, 0.6, 0.8).
        if (SquareSum < Tolerance)
        {
            return ZeroVector;
        }
        const float Scale = FMath::InvSqrt(SquareSum);
        return {X * Scale, Y * Scale, Z * Scale};
    }
    // Returns false and leaves the vector untouched when its squared length is not above
    // Tolerance, unlike FVector2D::Normalize, which zeroes it. Callers that need a unit vector
    // must check the result.
    bool Normalize(float Tolerance = SMALL_NUMBER)
    {
        const float SquareSum = X * X + Y * Y + Z * Z;
        if (SquareSum > Tolerance)
        {
            const float Scale = FMath::InvSqrt(SquareSum);
            X *= Scale;
            Y *= Scale;
            Z *= Scale;
            return true;
        }
        return false;
    }
    // Every float is exactly representable as a double, so converting back gives the same vector.
    constexpr FVector ToDouble() const { return {X, Y, Z}; }

    std::string ToString() const;
};

inline constexpr FVector3f FVector3f::ZeroVector{0.0f, 0.0f, 0.0f};
inline constexpr FVector3f FVector3f::OneVector{1.0f, 1.0f, 1.0f};
// Z is up, X forward and Y right, and ForwardVector ^ RightVector gives UpVector.
inline constexpr FVector3f FVector3f::UpVector{0.0f, 0.0f, 1.0f};
inline constexpr FVector3f FVector3f::ForwardVector{1.0f, 0.0f, 0.0f};
inline constexpr FVector3f FVector3f::RightVector{0.0f, 1.0f, 0.0f};

constexpr FVector3f operator*(float Scale, const FVector3f& V)
{
    return V * Scale;
}

// Defined here because the body needs the complete FVector3f; inline lets several source files
// include it without duplicate definitions.
inline FVector::FVector(const FVector3f& V) : X(V.X), Y(V.Y), Z(V.Z) {}

// Streams the components as floats in the order X, Y, Z, which stored data depends on.
inline FArchive& operator<<(FArchive& Ar, FVector3f& V)
{
    return Ar << V.X << V.Y << V.Z;
}
