// How the agent runs its person's programs.
#include "Ground/Agent/VertigyroGroundAgent.h"

void AVertigyroGroundAgent::SpawnBehavior() {}

void AVertigyroGroundAgent::StepBehavior(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroGroundAgent::LandFromFall(float FallHeightCm)
{
    (void)FallHeightCm;
}
