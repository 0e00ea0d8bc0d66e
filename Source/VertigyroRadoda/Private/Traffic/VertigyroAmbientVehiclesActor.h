#pragma once

#include "World/Actor.h"

// The city's vehicles that are not ground agents: aircraft, boats, the train and wrecks. So far
// only the actor, so a restore can hold and release its ticking.
class AVertigyroAmbientVehiclesActor : public AActor
{
    DECLARE_CLASS(AVertigyroAmbientVehiclesActor, AActor)
};
