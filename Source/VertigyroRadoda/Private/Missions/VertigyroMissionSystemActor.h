#pragma once

#include "World/Actor.h"

// The mission system in the world: hosts the mission director. So far only the class, which the
// hangar finds by.
class AVertigyroMissionSystemActor : public AActor
{
    DECLARE_CLASS(AVertigyroMissionSystemActor, AActor)
};
