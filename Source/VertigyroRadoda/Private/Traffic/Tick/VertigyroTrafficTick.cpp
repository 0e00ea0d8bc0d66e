#include "Traffic/VertigyroTrafficSystemActor.h"

bool AVertigyroTrafficSystemActor::IsHeldAtLight(const FVertigyroVehicleTrafficState& State)
{
    return (State.bHeldAtLight != 0 || State.LightGraceSeconds > 0.0f) && State.IntersectionCommitSeconds <= 0.0f;
}
