#pragma once

#include "World/Actor.h"

// One pedestrian or road vehicle of the city.
class AVertigyroGroundAgent : public AActor
{
    DECLARE_CLASS(AVertigyroGroundAgent, AActor)

    // A rider shaken by a hard knock to the craft.
    void UpdateWhileAboard() {}
    void KillPerson() {}
public:
    // Road node indices of the traffic's road graph; -1 for none.
    int32 RouteTargetNode = -1;
    int32 RoutePreviousNode = -1;
    int32 RouteFollowingNode = -1;
};
