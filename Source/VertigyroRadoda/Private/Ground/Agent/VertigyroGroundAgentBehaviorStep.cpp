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
    // The fall has ended; the snap step would report it again on every tick.
    bFallTracked = false;
}
