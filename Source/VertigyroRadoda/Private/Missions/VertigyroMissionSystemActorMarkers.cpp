// The mission markers drawn over the world.
#include "Missions/VertigyroMissionSystemActor.h"

void AVertigyroMissionSystemActor::BuildMarkerOverlay() {}

void AVertigyroMissionSystemActor::RemoveMarkerOverlay() {}

void AVertigyroMissionSystemActor::UpdateMarkerOverlay(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
