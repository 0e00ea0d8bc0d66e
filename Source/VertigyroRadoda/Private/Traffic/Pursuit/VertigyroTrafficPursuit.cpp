#include "Traffic/VertigyroTrafficSystemActor.h"

// The pursuit vehicle and robber cars have their place in the tick; until they are filled in no
// vehicle is ever chosen to pursue.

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
