#pragma once

#include "World/Actor.h"

// One pedestrian or road vehicle of the city.
class AVertigyroGroundAgent : public AActor
{
    DECLARE_CLASS(AVertigyroGroundAgent, AActor)

    // A rider shaken by a hard knock to the craft.
    void UpdateWhileAboard() {}
    void KillPerson() {}
};
