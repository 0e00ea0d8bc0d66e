/*
 * Finds the height correction that sets a placed object onto the terrain, by tracing down through
 * the terrain component under each foot.
 */
#include "City/Actor/Rebuild/CityTreeGrounding.h"

#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "World/Components/PrimitiveComponent.h"

#include <algorithm>
#include <limits>

bool TraceTreeGrounding(UPrimitiveComponent& Terrain, const std::vector<FVector>& GroundingPoints,
                        const FVector& PlacementPoint, float& OutOffset)
{
    // Cleared first, so each failing return leaves 0.
    OutOffset = 0.0f;
    if (GroundingPoints.empty())
    {
        return false;
    }
    const FTransform& Transform = Terrain.GetComponentTransform();
    const FBox Bounds = Terrain.GetBounds().GetBox();
    // The margin starts and ends the trace well outside the terrain's bounds.
    const double Top = Bounds.Max.Z + 1000.0;
    const double Bottom = Bounds.Min.Z - 1000.0;
    static const FName TraceTag("TreeGrounding");
    const FCollisionQueryParams Params(TraceTag, true);
    double Lowest = std::numeric_limits<double>::max();
    for (const FVector& Point : GroundingPoints)
    {
        const FVector Foot = PlacementPoint + Point;
        const FVector World = Transform.TransformPosition(Foot);
        FHitResult Hit;
        if (!Terrain.LineTraceComponent(Hit, FVector(World.X, World.Y, Top), FVector(World.X, World.Y, Bottom), Params))
        {
            return false;
        }
        // Both heights are in the component's local space. Ground 2 below one foot and 1 above
        // another gives -2 and 1, and the smaller, -2, wins.
        Lowest = std::min(Lowest, Transform.InverseTransformPosition(Hit.ImpactPoint).Z - Foot.Z);
    }
    OutOffset = static_cast<float>(Lowest);
    return true;
}
