#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

class AUrbanexCityActor;
class AVertigyroGroundAgent;

// The ground under an agent as its owner, the traffic system, knows it from its copy of the city's
// tiles. Agents stand a floor below traffic, so they reach their owner through this face.
class IVertigyroAgentGround
{
public:
    virtual ~IVertigyroAgentGround() = default;
    virtual AUrbanexCityActor* GetCityActor() const = 0;
    virtual bool GetTerrainHeightAt(const FVector& WorldLocation, float& OutHeight) const = 0;
    // Centimetres per original distance unit.
    virtual float GetOriginalUnitScale() const = 0;
    virtual int32 GetPeopleTileClassAt(const FVector& WorldLocation) const = 0;
    // The road height under a vehicle, between the nodes of its route; the flag says whether the
    // tile has a road mesh that vehicles trace instead.
    virtual bool GetRoadSurfaceHeight(const AVertigyroGroundAgent* Vehicle, const FVector& WorldLocation,
                                      float& OutHeight, bool& bOutElevatedRoadMeshTile) const = 0;
};
