#pragma once

#include "Core/Math/Vector.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Traffic/Routes/TrafficPlanarMath.h"

#include <cmath>

// The planar frame the speed and contact rules measure in: where a vehicle is going, and how far
// ahead of it and how far off its line another point lies.

// The planar direction of the velocity, else of the facing; zero when the agent has neither.
inline FVector GetVehicleHeading(const AVertigyroGroundAgent& Agent)
{
    const FVector FromVelocity = PlanarUnit(Agent.Velocity);
    return FromVelocity.IsZero() ? PlanarUnit(Agent.GetActorForwardVector()) : FromVelocity;
}

inline double GetAheadDistance(const FVector& From, const FVector& Heading, const FVector& Point)
{
    return (Point.X - From.X) * Heading.X + (Point.Y - From.Y) * Heading.Y;
}

inline double GetLateralDistance(const FVector& From, const FVector& Heading, const FVector& Point)
{
    return std::abs((Point.Y - From.Y) * Heading.X - (Point.X - From.X) * Heading.Y);
}
