#include "Traffic/VertigyroTrafficSystemActor.h"

// Until the whole-map step is filled in, the far population stands still.
void AVertigyroTrafficSystemActor::StepFarPopulation(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
