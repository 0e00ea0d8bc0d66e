/*
 * Keeps an orientation as three plain angles and does its arithmetic on each axis separately, so
 * sums and differences can run past a full turn. Stored values are not wrapped until Normalize is
 * called, while the tolerant comparisons wrap temporary values through ClampAxis and
 * NormalizeAxis. Interpolation relies on the same wrapping to find the short way round. Turning a
 * vector goes through the conversions declared here, not through the angle arithmetic.
 */
#pragma once

#include "Core/Math/MathUtility.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"

#include <string>

// An orientation as Pitch (about Y), Yaw (about Z) and Roll (about X), in degrees.
struct FRotator
{
    double Pitch = 0.0;
    double Yaw = 0.0;
    double Roll = 0.0;

    static const FRotator ZeroRotator;

    constexpr FRotator() = default;
    // The argument only selects this overload; the member initialisers supply the zeros.
    explicit constexpr FRotator(EForceInit) {}
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
    explicit constexpr FRotator(double InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
    explicit FRotator(const FQuat& Quat);

    // Sums angles axis by axis, which in general differs from applying one rotation after another.
    // Nothing is wrapped: 350 + 20 gives 370.
    constexpr FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
    constexpr FRotator operator-(const FRotator& R) const { return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll}; }
    constexpr FRotator operator*(double Scale) const { return {Pitch * Scale, Yaw * Scale, Roll * Scale}; }
    constexpr FRotator operator-() const { return {-Pitch, -Yaw, -Roll}; }
    FRotator& operator+=(const FRotator& R)
    {
        Pitch += R.Pitch;
        Yaw += R.Yaw;
        Roll += R.Roll;
        return *this;
    }
    FRotator& operator-=(const FRotator& R)
    {
        Pitch -= R.Pitch;
        Yaw -= R.Yaw;
        Roll -= R.Roll;
        return *this;
    }
    FRotator& operator*=(double Scale)
    {
        Pitch *= Scale;
        Yaw *= Scale;
        Roll *= Scale;
        return *this;
    }
    // Exact comparison; Equals compares angles modulo 360.
    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

    // Into [0, 360).
    static double ClampAxis(double Angle)
    {
        // Fmod keeps the sign of its input: -450 becomes -90 here, and the step below lifts it to
        // 270.
        Angle = FMath::Fmod(Angle, 360.0);
        if (Angle < 0.0)
        {
            Angle += 360.0;
        }
        return Angle;
    }
    // Into (-180, 180].
    static double NormalizeAxis(double Angle)
    {
        Angle = ClampAxis(Angle);
        // Strictly greater, so 180 stays 180. 270 becomes -90, and -180 arrives from ClampAxis as
        // 180.
        if (Angle > 180.0)
        {
            Angle -= 360.0;
        }
        return Angle;
    }

    bool IsNearlyZero(double Tolerance = KINDA_SMALL_NUMBER) const
    {
        // Whole turns count as zero, so a yaw of 720 passes.
        return std::fabs(NormalizeAxis(Pitch)) <= Tolerance && std::fabs(NormalizeAxis(Yaw)) <= Tolerance &&
               std::fabs(NormalizeAxis(Roll)) <= Tolerance;
    }
    bool IsZero() const { return ClampAxis(Pitch) == 0.0 && ClampAxis(Yaw) == 0.0 && ClampAxis(Roll) == 0.0; }
    bool Equals(const FRotator& R, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        // The difference is wrapped, not the two angles, so 179.9 and -179.9 are 0.2 apart: 359.8
        // normalises to -0.2. Axes are compared one by one, so (180, 180, 180) does not equal (0,
        // 0, 0), though both describe the same orientation.
        return std::fabs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
               std::fabs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
               std::fabs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
    }
    // True for infinities as well as NaN.
    bool ContainsNaN() const { return !std::isfinite(Pitch) || !std::isfinite(Yaw) || !std::isfinite(Roll); }

    // Changes this rotator and returns a copy of the result, without wrapping.
    FRotator Add(double DeltaPitch, double DeltaYaw, double DeltaRoll)
    {
        Pitch += DeltaPitch;
        Yaw += DeltaYaw;
        Roll += DeltaRoll;
        return *this;
    }
    // Each axis into (-180, 180].
    void Normalize()
    {
        Pitch = NormalizeAxis(Pitch);
        Yaw = NormalizeAxis(Yaw);
        Roll = NormalizeAxis(Roll);
    }
    FRotator GetNormalized() const
    {
        FRotator Result = *this;
        Result.Normalize();
        return Result;
    }
    // Each axis into [0, 360).
    FRotator Clamp() const { return {ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)}; }
    FRotator GetDenormalized() const { return Clamp(); }
    FRotator GetInverse() const;

    // The unit vector X forward points along after this rotation.
    FVector Vector() const;
    FQuat Quaternion() const;
    // As (Roll, Pitch, Yaw).
    constexpr FVector Euler() const { return {Roll, Pitch, Yaw}; }
    static constexpr FRotator MakeFromEuler(const FVector& Euler) { return {Euler.Y, Euler.Z, Euler.X}; }
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    double GetManhattanDistance(const FRotator& R) const
    {
        // Takes the raw angles: yaws of 350 and 10 count as 340 apart.
        return std::fabs(Yaw - R.Yaw) + std::fabs(Pitch - R.Pitch) + std::fabs(Roll - R.Roll);
    }

    // "P=%f Y=%f R=%f"
    std::string ToString() const;
};

inline constexpr FRotator FRotator::ZeroRotator{0.0, 0.0, 0.0};

constexpr FRotator operator*(double Scale, const FRotator& R)
{
    return R * Scale;
}

// Lerp of rotators takes the shortest way round on each axis.
template <> inline FRotator FMath::Lerp<FRotator, double>(const FRotator& A, const FRotator& B, const double& Alpha)
{
    // From 350 to 10 the raw difference of -340 normalises to 20, so Alpha 0.5 gives 360. The
    // result itself is not wrapped.
    return A + (B - A).GetNormalized() * Alpha;
}
template <> inline FRotator FMath::Lerp<FRotator, float>(const FRotator& A, const FRotator& B, const float& Alpha)
{
    return A + (B - A).GetNormalized() * Alpha;
}

inline FArchive& operator<<(FArchive& Ar, FRotator& R)
{
    // This order is the serialised layout, so changing it would misread data already written.
    return Ar << R.Pitch << R.Yaw << R.Roll;
}
