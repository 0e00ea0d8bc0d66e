#include "Traffic/VertigyroTrafficSystemActor.h"

// Dispatched units have their place in the tick; until it is filled in a unit stays where it is.
void AVertigyroTrafficSystemActor::UpdateDispatchUnit(EVertigyroStationKind Kind, int32 Slot, float DeltaSeconds)
{
    (void)Kind, (void)Slot, (void)DeltaSeconds;
}
