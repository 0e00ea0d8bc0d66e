#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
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

    // Section: the air vehicles under fire. The slot (0 or 1) whose mesh the segment hits nearest,
    // or -1; none flies yet.
    virtual int32 SweepAirVehicles(const FVector& Start, const FVector& End, FVector& OutHitPoint);
    // Hit kind 3 a missile, 7 a machine-gun round.
    virtual void ApplyProjectileHitToAirVehicle(int32 AirSlot, int32 HitKind);
};
