#pragma once

#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

class AUrbanexCityActor;
class UWorld;
struct FCollisionQueryParams;

// Where one step of falling water ends.
struct FVertigyroWaterTrace
{
    bool bStopped = false;
    FVector Point = FVector::ZeroVector;
    bool bLandedOnWater = false;
    FIntPoint Tile = FIntPoint(-1, -1);
    // Tile came from the city's ground sample rather than the grid rule under the end point.
    bool bTileFromGround = false;
};

inline constexpr const char* VertigyroWaterTraceTag = "VertigyroWaterTrajectory";

// Traces the step from Start to End against the visible world and, over a city, against the city's
// ground: the water stops at the first of the two it meets. Params carry the tag and the ignored
// owner; callers keep them so a trace allocates nothing.
FVertigyroWaterTrace TraceWaterStepInWorld(const UWorld* World, const FCollisionQueryParams& Params,
                                           const AUrbanexCityActor* City, const FVector& Start, const FVector& End);
