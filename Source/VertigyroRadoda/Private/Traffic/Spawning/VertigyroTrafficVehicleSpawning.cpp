#include "Traffic/VertigyroTrafficSystemActor.h"

// Until the spawn rule is filled in, every attempt fails.
bool AVertigyroTrafficSystemActor::TrySpawnVehicle(const FVector& Focus)
{
    (void)Focus;
    return false;
}
