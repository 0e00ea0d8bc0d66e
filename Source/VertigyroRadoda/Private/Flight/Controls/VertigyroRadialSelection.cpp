/*
 * Supplies the geometry and the dispatch table of the radial wheels. PickRadialSector compares the
 * stick with the same directions that GetRadialSectorDirection hands out, so a pick agrees with
 * any layout built on them.
 */
#include "Flight/Controls/VertigyroRadialSelection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

FVertigyroDispatchWheelEntry GetDispatchWheelEntry(int32 Index)
{
    switch (Index)
    {
    case 0:
        return {0, false, "Fire Truck"};
    case 1:
        return {1, false, "Police"};
    case 2:
        return {2, false, "Ambulance"};
    case 3:
        return {1, true, "Police (Chase)"};
    default:
        return {};
    }
}

namespace
{
// Single precision on purpose: the wheel widgets place their slots with the same float angles.
float SectorAngle(int32 Index, int32 Count)
{
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(Index) / static_cast<float>(Count);
}
} // namespace

FVector2D GetRadialSectorDirection(int32 Index, int32 Count)
{
    if (Count <= 0)
    {
        return FVector2D(0.0, 0.0);
    }
    const float Angle = SectorAngle(Index, Count);
    return FVector2D(std::sin(Angle), -std::cos(Angle));
}

// Takes the sector whose direction has the largest dot product with the stick. With four sectors,
// a stick at (0.6, 0) scores 0.6 for sector 1 and about 0 or less for the others.
int32 PickRadialSector(const FVector2D& Stick, int32 Count, int32 Current, double DeadZone)
{
    if (Count <= 0)
    {
        return -1;
    }
    // A negative dead zone would turn positive when squared.
    const double Zone = std::max(DeadZone, 0.0);
    if (Stick.X * Stick.X + Stick.Y * Stick.Y < Zone * Zone)
    {
        return -1;
    }
    int32 Best = std::clamp(Current, 0, Count - 1);
    double BestDot = std::numeric_limits<double>::lowest();
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const FVector2D Direction = GetRadialSectorDirection(Index, Count);
        const double Dot = Direction.X * Stick.X + Direction.Y * Stick.Y;
        // The strict comparison leaves a tie with the lower index.
        if (Dot > BestDot)
        {
            BestDot = Dot;
            Best = Index;
        }
    }
    return Best;
}
