/*
 * Decides whether a roof is wide enough to stand on by tracing down at eight points on a circle
 * round the spawn point; each must hit something close to the point's own height, and the first
 * that fails refuses the spot.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Collision/Queries/CollisionQueryParams.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

bool AVertigyroTrafficSystemActor::IsRoofSpawnSupported(const FVector& Point, float TraceHeight,
                                                        const FCollisionQueryParams& Params) const
{
    const double Radius = std::max(RoofSpawnSupportRadiusCm, 0.0f);
    // A radius of 0 or less turns the check off.
    if (Radius == 0.0)
    {
        return true;
    }
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return false;
    }
    // Applies up and down alike.
    const double Tolerance = std::max(RoofSpawnSupportToleranceCm, 0.0f);
    for (int32 I = 0; I < 8; ++I)
    {
        // Steps of an eighth of a turn, in radians.
        const double Angle = static_cast<double>(static_cast<float>(I) * 0.7853982f);
        const double X = Point.X + std::cos(Angle) * Radius;
        const double Y = Point.Y + std::sin(Angle) * Radius;
        FHitResult Hit;
        // A person standing here must have roof all round, not an edge or a gap below a foot.
        if (!World->LineTraceSingleByChannel(Hit, FVector(X, Y, TraceHeight + 2000.0),
                                             FVector(X, Y, TraceHeight - 250.0), ECC_Camera, Params) ||
            !Hit.bBlockingHit || std::abs(Hit.ImpactPoint.Z - Point.Z) > Tolerance)
        {
            return false;
        }
    }
    return true;
}
