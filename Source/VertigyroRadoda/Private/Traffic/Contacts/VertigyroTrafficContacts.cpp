#include "Traffic/VertigyroTrafficSystemActor.h"

// Contacts, recovery, knockdowns and horns have their place in the tick; until they are filled in
// they do nothing.

void AVertigyroTrafficSystemActor::ResolveVehicleOverlaps() {}

void AVertigyroTrafficSystemActor::UpdateBlockedVehicleRecovery() {}

void AVertigyroTrafficSystemActor::KnockDownPedestriansHitByVehicles(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroTrafficSystemActor::PlayTrafficJamHorns() {}
