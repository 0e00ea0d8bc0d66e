/*
 * Decides where one straight step of water ends by finding two possible stops and keeping the
 * earlier. A visibility line trace gives the first; the city's ground heights under both ends give
 * the second by interpolation. Both are measured as fractions of the step, so the line trace has
 * to run first to set the fraction the ground must beat. The result begins as free flight to End,
 * which is what the early returns leave when nothing was met.
 */
#include "City/Effects/Particles/VertigyroWaterTrace.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float WaterSurfaceToleranceCm = 6.25f;
// Lies beyond any fraction of the step, so without a hit every ground crossing comes first.
constexpr double NoHitFraction = 2.0;
} // namespace

FVertigyroWaterTrace TraceWaterStepInWorld(const UWorld* World, const FCollisionQueryParams& Params,
                                           const AUrbanexCityActor* City, const FVector& Start, const FVector& End)
{
    FVertigyroWaterTrace Trace;
    if (!World)
    {
        return Trace;
    }
    Trace.Point = End;
    Trace.Tile = GetEffectTileAt(End);
    double HitFraction = NoHitFraction;

    FHitResult Hit;
    if (World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, Params))
    {
        Trace.Point = Hit.ImpactPoint;
        Trace.bStopped = true;
        HitFraction = Hit.Time;
        if (!City)
        {
            return Trace;
        }
        float GroundHeight = 0.0f;
        uint8 TileClass = 0;
        FIntPoint Tile;
        if (City->SampleGroundAtLocation(Trace.Point, GroundHeight, TileClass, &Tile))
        {
            Trace.Tile = Tile;
            Trace.bTileFromGround = true;
            // All three must hold, so a roof or bridge over a water tile does not count as water.
            Trace.bLandedOnWater = City->IsTerrainComponent(Hit.GetComponent()) && IsTileCodeBelowTen(TileClass) &&
                                   std::fabs(Trace.Point.Z - GroundHeight) <= WaterSurfaceToleranceCm;
        }
    }
    if (!City)
    {
        return Trace;
    }

    float StartGround = 0.0f;
    float EndGround = 0.0f;
    uint8 StartClass = 0;
    uint8 EndClass = 0;
    // The ground stops the step only if End is at or below it; otherwise the line trace's answer
    // stands.
    if (!City->SampleGroundAtLocation(Start, StartGround, StartClass) ||
        !City->SampleGroundAtLocation(End, EndGround, EndClass) || End.Z - EndGround > 0.0)
    {
        return Trace;
    }
    // Starting 30 above the ground and ending 10 below gives 30 / 40, a crossing at 0.75 of the
    // step. A start already at or under the ground lands at once.
    const double Above = Start.Z - StartGround;
    const double Below = End.Z - EndGround;
    double Crossing = 1.0;
    if (Above <= 0.0)
    {
        Crossing = 0.0;
    }
    else if (Above - Below > 0.0001)
    {
        Crossing = std::clamp(Above / (Above - Below), 0.0, 1.0);
    }
    // A tie goes to the object hit.
    if (Crossing >= HitFraction)
    {
        return Trace;
    }
    const FVector Ground = Start + (End - Start) * Crossing;
    float GroundHeight = 0.0f;
    uint8 TileClass = 0;
    FIntPoint Tile(-1, -1);
    const bool bSampled = City->SampleGroundAtLocation(Ground, GroundHeight, TileClass, &Tile);
    // Ground between the ends need not be straight, so the height is sampled again and the point
    // set on it.
    Trace.Point = FVector(Ground.X, Ground.Y, bSampled ? GroundHeight : Ground.Z);
    if (bSampled)
    {
        Trace.Tile = Tile;
    }
    Trace.bTileFromGround = bSampled;
    Trace.bLandedOnWater = bSampled && IsTileCodeBelowTen(TileClass);
    Trace.bStopped = true;
    return Trace;
}
