#pragma once

#include "Core/Math/Vector.h"

#include <vector>

class UPrimitiveComponent;

// How far a tree placed at PlacementPoint must move up (positive) or down so that the lowest ground
// under its grounding points touches it: one vertical trace of the terrain component alone per
// point. False, with 0, without points or when any trace misses.
bool TraceTreeGrounding(UPrimitiveComponent& Terrain, const std::vector<FVector>& GroundingPoints,
                        const FVector& PlacementPoint, float& OutOffset);
