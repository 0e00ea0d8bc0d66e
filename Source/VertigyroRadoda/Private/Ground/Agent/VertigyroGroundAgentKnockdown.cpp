// Knocked-down people.
#include "Ground/Agent/VertigyroGroundAgent.h"

bool AVertigyroGroundAgent::StepKnockdown(float DeltaSeconds)
{
    (void)DeltaSeconds;
    return false;
}

void AVertigyroGroundAgent::EndKnockdown(bool bRestoreClip)
{
    (void)bRestoreClip;
    KnockdownPhase = EVertigyroKnockdownPhase::None;
}
