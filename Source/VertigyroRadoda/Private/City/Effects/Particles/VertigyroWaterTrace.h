#pragma once

#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

class AActor;
class AUrbanexCityActor;
class UWorld;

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

// Traces the step from Start to End against the visible world (Owner ignored) and, over a city,
// against the city's ground: the water stops at the first of the two it meets.
FVertigyroWaterTrace TraceWaterStepInWorld(const UWorld* World, const AActor* Owner, const AUrbanexCityActor* City,
                                           const FVector& Start, const FVector& End);
