#include "Traffic/VertigyroAmbientVehiclesActor.h"

IMPLEMENT_CLASS(AVertigyroAmbientVehiclesActor);

bool AVertigyroAmbientVehiclesActor::StartPlaneEvent(int32 EventId)
{
    (void)EventId;
    return false;
}

bool AVertigyroAmbientVehiclesActor::StartTrainEvent(int32 EventId)
{
    (void)EventId;
    return false;
}

bool AVertigyroAmbientVehiclesActor::StartTrainFireEvent(int32 EventId, float FireSeconds, int32& OutTileX,
                                                         int32& OutTileY)
{
    (void)EventId, (void)FireSeconds, (void)OutTileX, (void)OutTileY;
    return false;
}

bool AVertigyroAmbientVehiclesActor::StartBoatEvent(int32 EventId, float RescueSeconds, int32 TileX, int32 TileY,
                                                    int32& OutTileX, int32& OutTileY)
{
    (void)EventId, (void)RescueSeconds, (void)TileX, (void)TileY, (void)OutTileX, (void)OutTileY;
    return false;
}

int32 AVertigyroAmbientVehiclesActor::SweepAirVehicles(const FVector& Start, const FVector& End, FVector& OutHitPoint)
{
    (void)Start, (void)End, (void)OutHitPoint;
    return -1;
}

void AVertigyroAmbientVehiclesActor::ApplyProjectileHitToAirVehicle(int32 AirSlot, int32 HitKind)
{
    (void)AirSlot, (void)HitKind;
}
