/*
 * Works out the rope's shape one point at a time, each from the point above it, and keeps no state
 * of its own. GetStiffness turns the load into a divisor for PullPoint, which returns a wished-for
 * spot at no fixed distance. PlacePoint brings any such spot back to exactly one segment from its
 * upper neighbour.
 */
#include "Flight/Rope/VertigyroRopeGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double EmptyStiffness = 8.0;
constexpr double NearlyZeroComponent = 1.e-4;
constexpr double NormalTolerance = 1.e-8;
} // namespace

namespace VertigyroRope
{
double GetStiffness(int32 WaterPounds, int32 MaxLoadPounds, float LoadFactor)
{
    const double Load = MaxLoadPounds < 1 ? 0.0 : static_cast<double>(WaterPounds) / MaxLoadPounds;
    // Half a load with a LoadFactor of 4 gives 0.5 * 4 + 8 = 10. The floor of 1 also keeps
    // PullPoint's division finite when LoadFactor is negative.
    return std::max(Load * LoadFactor + EmptyStiffness, 1.0);
}

FVector PullPoint(const FVector& Previous, const FVector& Current, double Tension, double Stiffness)
{
    const double DX = Current.X - Previous.X;
    const double DY = Current.Y - Previous.Y;
    // With a stiffness of 8, offsets of 30 and 10 cm give 40 / 8 = 5, so the point aims 20 cm
    // below its neighbour. The cap of one segment stops it from aiming above that neighbour.
    const double Straightened = std::min(SegmentCm, (std::fabs(DY) + std::fabs(DX)) / Stiffness);
    return FVector(Current.X - DX * Tension, Current.Y - DY * Tension, Previous.Z - SegmentCm + Straightened);
}

FVector PlacePoint(const FVector& Previous, const FVector& Point)
{
    const FVector Offset = Point - Previous;
    const FVector Direction = Offset.IsNearlyZero(NearlyZeroComponent) ? Down : Offset.GetSafeNormal(NormalTolerance);
    return Previous + Direction * SegmentCm;
}

FVector GetHangDirection(const FVector& From, const FVector& To)
{
    const FVector Direction = (To - From).GetSafeNormal(NormalTolerance);
    return Direction.IsZero() ? Down : Direction;
}
} // namespace VertigyroRope
