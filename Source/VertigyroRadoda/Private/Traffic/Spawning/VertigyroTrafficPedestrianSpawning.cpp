#include "Traffic/VertigyroTrafficSystemActor.h"

// Until the ambient rule is filled in, nobody appears.
bool AVertigyroTrafficSystemActor::SpawnAmbientPedestrians(const FVector& Focus, int32 Attempts)
{
    (void)Focus, (void)Attempts;
    return false;
}
