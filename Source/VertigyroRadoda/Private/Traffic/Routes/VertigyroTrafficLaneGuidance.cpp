#include "Traffic/VertigyroTrafficSystemActor.h"

// Until lane guidance is filled in, vehicles steer by their move targets alone.
void AVertigyroTrafficSystemActor::ApplyLaneGuidance(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
