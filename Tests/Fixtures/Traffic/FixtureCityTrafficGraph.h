#pragma once

#include "Core/CoreTypes.h"

class AVertigyroTrafficSystemActor;

// What the traffic rebuild makes of the fixture city. The numbers change only when the fixture
// city or the graph rules change on purpose; say which in the commit that changes them.
namespace FixtureCityTrafficGraph
{
inline constexpr int32 RoadNodeCount = 513;
inline constexpr int32 PedestrianNodeCount = 3668;
inline constexpr uint64 NodeHash = 17443714941386545211ull;
} // namespace FixtureCityTrafficGraph

// FNV-1a over both graphs: each node's tile, code, footprint side, links and position to the
// millimetre, in index order.
uint64 HashTrafficGraphs(const AVertigyroTrafficSystemActor& Traffic);
