/*
 * Converts a rotator to and from the other forms of an orientation. Trigonometry gives the forward
 * direction and the quaternion directly, while turning a vector builds a rotation matrix on the
 * spot for that one call.
 */
#include "Core/Math/Rotator.h"

#include "Core/Math/Matrix.h"
#include "Core/Math/Quat.h"
#include "Core/Strings/Printf.h"

FRotator::FRotator(const FQuat& Quat)
{
    *this = Quat.Rotator();
}

FRotator FRotator::GetInverse() const
{
    // Negating Pitch, Yaw and Roll would not undo a rotation about several axes, hence the trip
    // through the quaternion.
    return Quaternion().Inverse().Rotator();
}

FVector FRotator::Vector() const
{
    // Winding removed first so very large angles lose no precision in the trigonometry.
    const double PitchNoWinding = FMath::Fmod(Pitch, 360.0);
    const double YawNoWinding = FMath::Fmod(Yaw, 360.0);
    double CP = 0.0;
    double SP = 0.0;
    double CY = 0.0;
    double SY = 0.0;
    FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(PitchNoWinding));
    FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(YawNoWinding));
    return {CP * CY, CP * SY, SP};
}

FQuat FRotator::Quaternion() const
{
    // Quaternion components use half angles, so this is pi / 180 halved: a yaw of 90 becomes pi /
    // 4, and SY and CY are both about 0.707.
    constexpr double RadsDividedBy2 = DOUBLE_PI / 360.0;
    const double PitchNoWinding = FMath::Fmod(Pitch, 360.0);
    const double YawNoWinding = FMath::Fmod(Yaw, 360.0);
    const double RollNoWinding = FMath::Fmod(Roll, 360.0);
    double SP = 0.0;
    double SY = 0.0;
    double SR = 0.0;
    double CP = 0.0;
    double CY = 0.0;
    double CR = 0.0;
    FMath::SinCos(&SP, &CP, PitchNoWinding * RadsDividedBy2);
    FMath::SinCos(&SY, &CY, YawNoWinding * RadsDividedBy2);
    FMath::SinCos(&SR, &CR, RollNoWinding * RadsDividedBy2);
    return {CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY,
            CR * CP * CY + SR * SP * SY};
}

FVector FRotator::RotateVector(const FVector& V) const
{
    return FRotationMatrix::Make(*this).TransformVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
    // The transpose of a pure rotation matrix is its inverse, so this undoes RotateVector without
    // a general matrix inversion.
    return FRotationMatrix::Make(*this).GetTransposed().TransformVector(V);
}

std::string FRotator::ToString() const
{
    return Printf("P=%f Y=%f R=%f", Pitch, Yaw, Roll);
}
