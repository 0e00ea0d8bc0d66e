/*
 * Holds a rotation as four doubles, with composition, vector rotation, normalising and
 * interpolation. Most operations assume unit length but do not enforce it, so after sums, scaling
 * or long chains of products call Normalize. Composition runs right to left, the reverse of
 * FMatrix, so the operands must be swapped when converting a product between the two. Q and -Q
 * describe the same rotation; Equals and AngularDistance allow for that, while operator== does
 * not.
 */
#pragma once

#include "Core/Math/MathUtility.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"

#include <string>

// A rotation quaternion. A * B applies B first, then A.
struct FQuat
{
    // For a unit quaternion, X, Y and Z are the rotation axis times the sine of half the angle.
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    // Cosine of half the angle. The default of 1 makes a default-constructed quaternion the
    // identity.
    double W = 1.0;

    static const FQuat Identity;

    constexpr FQuat() = default;
    // ForceInit gives the identity, ForceInitToZero all zeros.
    explicit constexpr FQuat(EForceInit Init) : W(Init == ForceInitToZero ? 0.0 : 1.0) {}
    constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    explicit FQuat(const FRotator& R);
    explicit FQuat(const FMatrix& M);
    // Axis must be a unit vector; the angle is in radians.
    FQuat(const FVector& Axis, double AngleRad);

    // Component-wise sum, not a combined rotation. It serves blends such as FastLerp, and the
    // result generally needs normalising.
    constexpr FQuat operator+(const FQuat& Q) const { return {X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W}; }
    constexpr FQuat operator-(const FQuat& Q) const { return {X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W}; }
    constexpr FQuat operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale, W * Scale}; }
    constexpr FQuat operator/(double Scale) const
    {
        // Scale must not be zero, or the components become infinite or NaN.
        const double Recip = 1.0 / Scale;
        return {X * Recip, Y * Recip, Z * Recip, W * Recip};
    }
    // Changes all four signs and so keeps the rotation, unlike Inverse, which leaves W alone and
    // reverses it.
    constexpr FQuat operator-() const { return {-X, -Y, -Z, -W}; }
    // The Hamilton product: the result applies Q first, then this.
    constexpr FQuat operator*(const FQuat& Q) const
    {
        return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
                W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
    }
    // Q goes on the right, so it is applied before the rotation already held here. To add a
    // rotation afterwards, write Q * *this.
    FQuat& operator*=(const FQuat& Q)
    {
        *this = *this * Q;
        return *this;
    }
    FQuat& operator+=(const FQuat& Q)
    {
        X += Q.X;
        Y += Q.Y;
        Z += Q.Z;
        W += Q.W;
        return *this;
    }
    FQuat& operator*=(double Scale)
    {
        X *= Scale;
        Y *= Scale;
        Z *= Scale;
        W *= Scale;
        return *this;
    }
    FVector operator*(const FVector& V) const { return RotateVector(V); }
    constexpr double operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
    // Exact and sign-sensitive: a quaternion and its negation compare as different.
    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }

    // Equal within Tolerance per component, either as given or negated (same rotation).
    bool Equals(const FQuat& Q, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return (std::fabs(X - Q.X) <= Tolerance && std::fabs(Y - Q.Y) <= Tolerance && std::fabs(Z - Q.Z) <= Tolerance &&
                std::fabs(W - Q.W) <= Tolerance) ||
               (std::fabs(X + Q.X) <= Tolerance && std::fabs(Y + Q.Y) <= Tolerance && std::fabs(Z + Q.Z) <= Tolerance &&
                std::fabs(W + Q.W) <= Tolerance);
    }
    // Also true for (0, 0, 0, -1), because Equals accepts the negated form.
    bool IsIdentity(double Tolerance = SMALL_NUMBER) const { return Equals(Identity, Tolerance); }
    bool ContainsNaN() const
    {
        return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z) || !std::isfinite(W);
    }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    double Size() const { return std::sqrt(SizeSquared()); }
    // Tests the squared length and so needs no root.
    bool IsNormalized() const { return std::fabs(1.0 - SizeSquared()) < THRESH_QUAT_NORMALIZED; }
    // Below Tolerance the quaternion becomes the identity.
    void Normalize(double Tolerance = SMALL_NUMBER)
    {
        const double SquareSum = SizeSquared();
        // Tolerance applies to the squared length. A NaN component fails this comparison too, so
        // such a quaternion becomes the identity.
        if (SquareSum >= Tolerance)
        {
            const double Scale = FMath::InvSqrt(SquareSum);
            X *= Scale;
            Y *= Scale;
            Z *= Scale;
            W *= Scale;
        }
        else
        {
            *this = Identity;
        }
    }
    FQuat GetNormalized(double Tolerance = SMALL_NUMBER) const
    {
        FQuat Result = *this;
        Result.Normalize(Tolerance);
        return Result;
    }
    // The conjugate; the inverse of a unit quaternion.
    constexpr FQuat Inverse() const { return {-X, -Y, -Z, W}; }

    FVector RotateVector(const FVector& V) const
    {
        const FVector Q(X, Y, Z);
        // For a unit quaternion this equals Q * V * Inverse(Q) with two cross products in place of
        // two quaternion products. A quarter turn about Z on (1, 0, 0) gives T = (0, 1.4142, 0); T
        // * W adds (0, 1, 0) and Q ^ T adds (-1, 0, 0), leaving (0, 1, 0).
        const FVector T = (Q ^ V) * 2.0;
        return V + (T * W) + (Q ^ T);
    }
    FVector UnrotateVector(const FVector& V) const
    {
        // The negated vector part is the conjugate, so this undoes RotateVector for a unit
        // quaternion.
        const FVector Q(-X, -Y, -Z);
        const FVector T = (Q ^ V) * 2.0;
        return V + (T * W) + (Q ^ T);
    }

    FRotator Rotator() const;
    FVector Euler() const { return Rotator().Euler(); }
    static FQuat MakeFromEuler(const FVector& Euler) { return FQuat(FRotator::MakeFromEuler(Euler)); }
    FVector GetAxisX() const { return RotateVector(FVector::ForwardVector); }
    FVector GetAxisY() const { return RotateVector(FVector::RightVector); }
    FVector GetAxisZ() const { return RotateVector(FVector::UpVector); }
    FVector GetForwardVector() const { return GetAxisX(); }
    FVector GetRightVector() const { return GetAxisY(); }
    FVector GetUpVector() const { return GetAxisZ(); }
    FVector Vector() const { return GetAxisX(); }

    // Angle in radians, in [0, 2 pi].
    double GetAngle() const { return 2.0 * FMath::Acos(W); }
    FVector GetRotationAxis() const;
    void ToAxisAndAngle(FVector& Axis, double& AngleRad) const
    {
        // The angle exceeds pi when W is negative, and the axis then points the opposite way to
        // that of the negated quaternion. Use the two values together.
        AngleRad = GetAngle();
        Axis = GetRotationAxis();
    }
    double AngularDistance(const FQuat& Q) const
    {
        const double InnerProd = X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W;
        // The dot product is the cosine of half the angle between the rotations, and 2 * c * c - 1
        // doubles that angle. Squaring drops the sign, so Q and -Q give the same distance. A
        // quarter turn against the identity has c = 0.7071, so the result is Acos(0), or pi / 2.
        return FMath::Acos((2.0 * InnerProd * InnerProd) - 1.0);
    }

    // Shortest-arc rotation taking unit vector A to unit vector B.
    static FQuat FindBetweenNormals(const FVector& A, const FVector& B);
    // Accepts vectors of any length; a zero vector gives the identity.
    static FQuat FindBetweenVectors(const FVector& A, const FVector& B);
    static FQuat FindBetween(const FVector& A, const FVector& B) { return FindBetweenVectors(A, B); }
    // Spherical interpolation along the shortest arc, normalised.
    static FQuat Slerp(const FQuat& Quat1, const FQuat& Quat2, double Alpha);
    // Skips the final normalising, so nearly equal inputs, which are blended linearly, can give a
    // length slightly below 1.
    static FQuat Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, double Alpha);
    // Component-wise blend taking the shortest way, normalised.
    static FQuat FastLerp(const FQuat& A, const FQuat& B, double Alpha);

    // "X=%.9f Y=%.9f Z=%.9f W=%.9f"
    std::string ToString() const;
};

// Defined after the struct because a constexpr object needs its type to be complete.
inline constexpr FQuat FQuat::Identity{0.0, 0.0, 0.0, 1.0};

// Lerp of quaternions is the spherical interpolation.
template <> inline FQuat FMath::Lerp<FQuat, double>(const FQuat& A, const FQuat& B, const double& Alpha)
{
    return FQuat::Slerp(A, B, Alpha);
}
// A float Alpha is a different template argument, so the double specialisation does not cover it.
template <> inline FQuat FMath::Lerp<FQuat, float>(const FQuat& A, const FQuat& B, const float& Alpha)
{
    return FQuat::Slerp(A, B, Alpha);
}

inline FArchive& operator<<(FArchive& Ar, FQuat& Q)
{
    // The order X, Y, Z, W is the serialised layout; changing it would mix up components in data
    // already written. Values pass through without being normalised.
    return Ar << Q.X << Q.Y << Q.Z << Q.W;
}
