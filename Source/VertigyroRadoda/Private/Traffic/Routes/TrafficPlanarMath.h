#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Traffic/Types/VertigyroTrafficNode.h"

#include <cmath>
#include <vector>

// Small vector rules the route, lane and tunnel code share; node indexes from saves or damaged
// cities may point anywhere, so every lookup goes through IsValidTrafficNode.

inline bool IsValidTrafficNode(const std::vector<FVertigyroTrafficNode>& Nodes, int32 Index)
{
    return Index >= 0 && static_cast<size_t>(Index) < Nodes.size();
}

// The unit vector of V with z dropped, or zero when it is too short to have a direction.
inline FVector PlanarUnit(const FVector& V)
{
    const double LengthSquared = V.X * V.X + V.Y * V.Y;
    return LengthSquared < 1e-8 ? FVector::ZeroVector : FVector(V.X, V.Y, 0.0) / std::sqrt(LengthSquared);
}

inline double PlanarDot(const FVector& A, const FVector& B)
{
    return A.X * B.X + A.Y * B.Y;
}
