/*
 * Converts quaternions to and from matrices, rotators and axis-angle form, and finds and blends
 * rotations. The conversions assume unit quaternions and scale-free matrices, matching the layout
 * that FQuatRotationTranslationMatrix::Make writes. Both FindBetween variants share one helper and
 * differ in the length product they pass. Because a quaternion and its negation are the same
 * rotation, the blends first bring their inputs to the same side.
 */
#include "Core/Math/Quat.h"

#include "Core/Math/Matrix.h"
#include "Core/Strings/Printf.h"

FQuat::FQuat(const FRotator& R)
{
    *this = R.Quaternion();
}

FQuat::FQuat(const FVector& Axis, double AngleRad)
{
    // A quaternion holds the half angle, since rotating a vector applies it twice. A quarter turn
    // about Z gives (0, 0, 0.7071, 0.7071).
    const double HalfAngle = 0.5 * AngleRad;
    double S = 0.0;
    double C = 0.0;
    FMath::SinCos(&S, &C, HalfAngle);
    X = S * Axis.X;
    Y = S * Axis.Y;
    Z = S * Axis.Z;
    W = C;
}

FQuat::FQuat(const FMatrix& M)
{
    // A matrix with a zero axis has no rotation to recover.
    if (M.GetScaledAxis(EAxis::X).IsNearlyZero() || M.GetScaledAxis(EAxis::Y).IsNearlyZero() ||
        M.GetScaledAxis(EAxis::Z).IsNearlyZero())
    {
        *this = Identity;
        return;
    }

    const double Trace = M.M[0][0] + M.M[1][1] + M.M[2][2];
    // Here 4 * W * W = Trace + 1, so W is at least 0.5 and a good divisor. The identity has a
    // trace of 3, giving InvS = 0.5 and W = 1. Scale must be removed beforehand: axes of length 2
    // along the world axes would give W of about 1.32.
    if (Trace > 0.0)
    {
        const double InvS = FMath::InvSqrt(Trace + 1.0);
        W = 0.5 * (1.0 / InvS);
        const double S = 0.5 * InvS;
        X = (M.M[1][2] - M.M[2][1]) * S;
        Y = (M.M[2][0] - M.M[0][2]) * S;
        Z = (M.M[0][1] - M.M[1][0]) * S;
        return;
    }

    // Largest diagonal element first, for precision.
    int32 I = 0;
    if (M.M[1][1] > M.M[0][0])
    {
        I = 1;
    }
    if (M.M[2][2] > M.M[I][I])
    {
        I = 2;
    }
    // Cyclic successor of each axis. The order must stay cyclic, because the sign of W below
    // depends on it.
    constexpr int32 Next[3] = {1, 2, 0};
    const int32 J = Next[I];
    const int32 K = Next[J];

    // Four times the square of the largest vector component, which for a rotation with a trace of
    // 0 or less is at least 1, so the root and division stay accurate. A half turn about X has the
    // diagonal (1, -1, -1), so S = 4 and X = 1.
    double S = M.M[I][I] - M.M[J][J] - M.M[K][K] + 1.0;
    const double InvS = FMath::InvSqrt(S);
    double Qt[4] = {};
    Qt[I] = 0.5 * (1.0 / InvS);
    S = 0.5 * InvS;
    Qt[3] = (M.M[J][K] - M.M[K][J]) * S;
    Qt[J] = (M.M[I][J] + M.M[J][I]) * S;
    Qt[K] = (M.M[I][K] + M.M[K][I]) * S;
    X = Qt[0];
    Y = Qt[1];
    Z = Qt[2];
    W = Qt[3];
}

FRotator FQuat::Rotator() const
{
    // Half the sine of the pitch for a unit quaternion, so it ranges from -0.5 to 0.5. The
    // threshold below corresponds to about 89.92 degrees.
    const double SingularityTest = Z * X - W * Y;
    const double YawY = 2.0 * (W * Z + X * Y);
    const double YawX = 1.0 - 2.0 * (Y * Y + Z * Z);

    // Near straight up or down the yaw and roll axes coincide; the pitch is pinned and the roll
    // takes what the yaw does not.
    constexpr double SingularityThreshold = 0.4999995;
    constexpr double RadToDeg = 180.0 / DOUBLE_PI;
    FRotator Result;
    if (SingularityTest < -SingularityThreshold)
    {
        Result.Pitch = -90.0;
        Result.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
        // The difference of the two angles can go beyond a half turn either way, hence the wrap.
        Result.Roll = FRotator::NormalizeAxis(-Result.Yaw - (2.0 * FMath::Atan2(X, W) * RadToDeg));
    }
    else if (SingularityTest > SingularityThreshold)
    {
        Result.Pitch = 90.0;
        Result.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
        Result.Roll = FRotator::NormalizeAxis(Result.Yaw - (2.0 * FMath::Atan2(X, W) * RadToDeg));
    }
    else
    {
        Result.Pitch = FMath::Asin(2.0 * SingularityTest) * RadToDeg;
        Result.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
        Result.Roll = FMath::Atan2(-2.0 * (W * X + Y * Z), 1.0 - 2.0 * (X * X + Y * Y)) * RadToDeg;
    }
    return Result;
}

FVector FQuat::GetRotationAxis() const
{
    const double SquareSum = X * X + Y * Y + Z * Z;
    // Without a noticeable rotation any axis will do, and a fixed unit vector avoids dividing by
    // nearly zero.
    if (SquareSum < SMALL_NUMBER)
    {
        return FVector::XAxisVector;
    }
    const double Scale = FMath::InvSqrt(SquareSum);
    return {X * Scale, Y * Scale, Z * Scale};
}

namespace
{
FQuat FindBetweenHelper(const FVector& A, const FVector& B, double NormAB)
{
    // The cross product with this W is the wanted quaternion times a common factor, which
    // Normalize removes, so no trigonometry is needed. (1, 0, 0) to (0, 1, 0) gives (0, 0, 1, 1),
    // a quarter turn about Z.
    double W = NormAB + (A | B);
    FQuat Result;
    // The limit scales with NormAB, so vector lengths do not affect the choice. If either vector
    // is zero, all components become 0 and Normalize returns the identity.
    if (W >= 1e-6 * NormAB)
    {
        Result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, W);
    }
    else
    {
        // Opposite vectors: turn half way round any axis perpendicular to A.
        W = 0.0;
        // Choosing by the larger of X and Y keeps the axis from being zero: for A = (0, 0, 1) it
        // is (0, -1, 0).
        Result = std::fabs(A.X) > std::fabs(A.Y) ? FQuat(-A.Z, 0.0, A.X, W) : FQuat(0.0, -A.Z, A.Y, W);
    }
    Result.Normalize();
    return Result;
}
} // namespace

FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B)
{
    return FindBetweenHelper(A, B, 1.0);
}

FQuat FQuat::FindBetweenVectors(const FVector& A, const FVector& B)
{
    // One root of the product replaces normalising both vectors.
    return FindBetweenHelper(A, B, std::sqrt(A.SizeSquared() * B.SizeSquared()));
}

FQuat FQuat::Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, double Alpha)
{
    const double RawCosom = Quat1.X * Quat2.X + Quat1.Y * Quat2.Y + Quat1.Z * Quat2.Z + Quat1.W * Quat2.W;
    // The shortest arc: flip the second quaternion when they point apart.
    const double Cosom = RawCosom >= 0.0 ? RawCosom : -RawCosom;
    double Scale0 = 0.0;
    double Scale1 = 0.0;
    if (Cosom < 0.9999)
    {
        const double Omega = FMath::Acos(Cosom);
        const double InvSin = 1.0 / std::sin(Omega);
        Scale0 = std::sin((1.0 - Alpha) * Omega) * InvSin;
        Scale1 = std::sin(Alpha * Omega) * InvSin;
    }
    else
    {
        // Nearly the same rotation: a linear blend is accurate and avoids dividing by ~0.
        Scale0 = 1.0 - Alpha;
        Scale1 = Alpha;
    }
    // Flipping the weight is the same as negating Quat2, so at Alpha = 1 the result may be -Quat2,
    // the same rotation with opposite signs.
    Scale1 = RawCosom >= 0.0 ? Scale1 : -Scale1;
    return {Scale0 * Quat1.X + Scale1 * Quat2.X, Scale0 * Quat1.Y + Scale1 * Quat2.Y,
            Scale0 * Quat1.Z + Scale1 * Quat2.Z, Scale0 * Quat1.W + Scale1 * Quat2.W};
}

FQuat FQuat::Slerp(const FQuat& Quat1, const FQuat& Quat2, double Alpha)
{
    return Slerp_NotNormalized(Quat1, Quat2, Alpha).GetNormalized();
}

FQuat FQuat::FastLerp(const FQuat& A, const FQuat& B, double Alpha)
{
    const double DotResult = A | B;
    const double Bias = DotResult >= 0.0 ? 1.0 : -1.0;
    // Here the sign goes to A, so Alpha = 0 may return -A. Cheaper than Slerp as it needs no
    // trigonometry, but the turning speed varies along the way.
    return ((B * Alpha) + (A * (Bias * (1.0 - Alpha)))).GetNormalized();
}

std::string FQuat::ToString() const
{
    return Printf("X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W);
}
