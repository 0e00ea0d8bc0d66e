// The end of a career level once its points goal is met.
#include "Missions/VertigyroMissionSystemActor.h"

void AVertigyroMissionSystemActor::TickLevelCompletion(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
