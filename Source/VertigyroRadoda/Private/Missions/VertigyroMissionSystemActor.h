#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "World/Actor.h"

// The city's missions in play: their events, fires, persons and markers.
class AVertigyroMissionSystemActor : public AActor
{
    DECLARE_CLASS(AVertigyroMissionSystemActor, AActor)

    // The point's height above the nearest burning flame in 16.16 original units; 0 far from flames.
    int32 GetHeightAboveNearestFlame(const FVector& WorldPoint) const;
};
