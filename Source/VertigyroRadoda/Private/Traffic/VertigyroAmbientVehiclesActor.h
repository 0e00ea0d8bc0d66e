#pragma once

#include "Core/CoreTypes.h"
#include "World/Actor.h"

// The city's vehicles that are not ground agents: aircraft, boats, the train and wrecks. So far
// only the actor, so a restore can hold and release its ticking, and the missions' event starts.
class AVertigyroAmbientVehiclesActor : public AActor
{
    DECLARE_CLASS(AVertigyroAmbientVehiclesActor, AActor)

public:
    // Section: the vehicle of a mission event; true when it started. Virtual so tests can script them.
    virtual bool StartPlaneEvent(int32 EventId);
    virtual bool StartTrainEvent(int32 EventId);
    virtual bool StartTrainFireEvent(int32 EventId, float FireSeconds, int32& OutTileX, int32& OutTileY);
    virtual bool StartBoatEvent(int32 EventId, float RescueSeconds, int32 TileX, int32 TileY, int32& OutTileX,
                                int32& OutTileY);
};
