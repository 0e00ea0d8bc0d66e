/*
 * Maps world points to window pixels. The constructor works out the view axes and the tangent
 * once, so Project needs only dot products and divisions for each point.
 */
#include "World/GameFramework/Camera/WorldToScreenProjection.h"

#include <cmath>
#include <numbers>

// Degrees times pi / 360 is half the angle in radians: a field of view of 90 gives a tangent of 1.
FWorldToScreenProjection::FWorldToScreenProjection(const FVector& InViewLocation, const FRotator& ViewRotation,
                                                   float FovDegrees, int32 WidthPixels, int32 HeightPixels)
    : ViewLocation(InViewLocation), Forward(ViewRotation.RotateVector(FVector(1.0, 0.0, 0.0))),
      Right(ViewRotation.RotateVector(FVector(0.0, 1.0, 0.0))), Up(ViewRotation.RotateVector(FVector(0.0, 0.0, 1.0))),
      TanHalfFov(std::tan(FovDegrees * std::numbers::pi / 360.0)), Width(WidthPixels), Height(HeightPixels)
{
}

bool FWorldToScreenProjection::Project(const FVector& WorldLocation, FVector2D& OutScreenLocation) const
{
    const FVector Delta = WorldLocation - ViewLocation;
    const double Depth = Delta | Forward;
    const double Across = Delta | Right;
    const double Above = Delta | Up;
    // Written as negated comparisons so that NaN is rejected too.
    if (!(Depth > 0.0) || !(TanHalfFov > 0.0) || Width <= 0 || Height <= 0)
    {
        return false;
    }
    // The field of view is horizontal, so the height is scaled by the aspect; Y is subtracted
    // because pixel rows grow downwards. At 90 degrees and 1920x1080, a point 100 ahead and 50 to
    // the right lands at (1440, 540). Points outside the window still return true.
    const double Aspect = static_cast<double>(Width) / Height;
    OutScreenLocation.X = (1.0 + Across / (TanHalfFov * Depth)) * Width * 0.5;
    OutScreenLocation.Y = (1.0 - Above * Aspect / (TanHalfFov * Depth)) * Height * 0.5;
    return std::isfinite(OutScreenLocation.X) && std::isfinite(OutScreenLocation.Y);
}
