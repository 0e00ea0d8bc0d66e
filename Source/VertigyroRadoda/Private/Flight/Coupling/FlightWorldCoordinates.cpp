/*
 * Converts positions, headings, velocities and crash push-outs between world centimetres and the
 * flight state's 16.16 units. Each conversion swaps X and Y, and the two position functions also
 * shift the height by half a collider, so changes to one must be matched in the other.
 */
#include "Flight/Coupling/FlightWorldCoordinates.h"

#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MinUnitCm = 0.01f;
constexpr double VelocityTickScale = 40000.0 / 4294967296.0;
// 17.0 units in 16.16, doubled so that halving after the rounding keeps the original's bias.
constexpr double PushOutDoubled = 2228224.0;

// A normal of 1 gives 2228224 after rounding, and half of that is 1114112, which is 17.0 in 16.16.
// The floor sends odd values downwards, for negative components too.
int32 PushOutComponent(double Normal)
{
    return static_cast<int32>(std::floor(std::rint(Normal * PushOutDoubled + 0.5) / 2.0));
}
} // namespace

FFlightWorldFrame::FFlightWorldFrame(float OriginalUnitToCm, float InHalfHeightCm)
    : UnitCm(std::max(OriginalUnitToCm, MinUnitCm)), HalfHeightCm(InHalfHeightCm)
{
}

FFlightStatePosition WorldToFlightState(const FFlightWorldFrame& Frame, const FVector& Location, double YawDeg)
{
    FFlightStatePosition Position;
    Position.X = ToFixed(static_cast<float>(Location.Y) / Frame.UnitCm);
    Position.Y = ToFixed(static_cast<float>(Location.X) / Frame.UnitCm);
    Position.Altitude = ToFixed(static_cast<float>(Location.Z - Frame.HalfHeightCm) / Frame.UnitCm);
    double Yaw = std::fmod(YawDeg, 360.0);
    if (Yaw < 0.0)
    {
        Yaw += 360.0;
    }
    // Adding 360 to a tiny negative yaw can round to exactly 360, which would break the half-open
    // range. An ordinary -90 becomes 270 and is stored as 2700 tenths.
    if (Yaw >= 360.0)
    {
        Yaw = 0.0;
    }
    Position.Heading = ToFixed(static_cast<float>(Yaw * 10.0));
    return Position;
}

FVector FlightStateToWorld(const FFlightWorldFrame& Frame, int32 X, int32 Y, int32 Altitude)
{
    const double Unit = Frame.UnitCm;
    return FVector(Y / 65536.0 * Unit, X / 65536.0 * Unit, Altitude / 65536.0 * Unit + Frame.HalfHeightCm);
}

FVector FlightVelocityToWorld(const FFlightWorldFrame& Frame, int32 VelocityX, int32 VelocityY, int32 VerticalSpeed)
{
    const double Unit = Frame.UnitCm;
    return FVector(VelocityY * Unit * VelocityTickScale, VelocityX * Unit * VelocityTickScale,
                   VerticalSpeed * Unit / 65536.0);
}

FIntPoint CrashPushOutDelta(const FVector& HitNormal)
{
    double NormalX = HitNormal.X;
    double NormalY = HitNormal.Y;
    const double SquaredLength = HitNormal.SizeSquared();
    // A normal without length has no direction and gives no push.
    if (SquaredLength < 1e-8)
    {
        NormalX = NormalY = 0.0;
    }
    else if (SquaredLength != 1.0)
    {
        // The length includes Z, so a sloped surface pushes less sideways: (0.6, 0, 0.8) moves
        // state Y by about 10.2 units.
        const double Length = std::sqrt(SquaredLength);
        NormalX /= Length;
        NormalY /= Length;
    }
    return FIntPoint(PushOutComponent(NormalY), PushOutComponent(NormalX));
}
