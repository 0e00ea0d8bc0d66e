#include "Traffic/VertigyroTrafficSystemActor.h"

// The pursuit vehicle and robber cars have their place in the tick; until they are filled in no
// vehicle is ever chosen to pursue and no robber drives off.

bool AVertigyroTrafficSystemActor::EnsurePursuitVehicle()
{
    return false;
}

void AVertigyroTrafficSystemActor::UpdatePursuitVehicles(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroTrafficSystemActor::UpdateRobberCars(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

bool AVertigyroTrafficSystemActor::SpawnRobberCar(int32 EventId, int32 TileX, int32 TileY, int32 HideSeconds)
{
    (void)EventId, (void)TileX, (void)TileY, (void)HideSeconds;
    return false;
}
