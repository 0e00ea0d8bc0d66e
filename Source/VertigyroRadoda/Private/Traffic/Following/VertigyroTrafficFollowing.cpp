#include "Traffic/VertigyroTrafficSystemActor.h"

// The following, junction and jam rules have their place in the tick; until they are filled in
// they leave every vehicle at the speed the tick gave it.

void AVertigyroTrafficSystemActor::ApplyTrafficJamQueues(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroTrafficSystemActor::ApplyVehicleFollowing(float LookAheadCm, float StopDistanceCm, float SlowDistanceCm,
                                                         bool bFullForm, float DeltaSeconds)
{
    (void)LookAheadCm, (void)StopDistanceCm, (void)SlowDistanceCm, (void)bFullForm, (void)DeltaSeconds;
}

void AVertigyroTrafficSystemActor::ApplyIntersectionSlowDown(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroTrafficSystemActor::ApplyPlayerRoadBlock() {}

void AVertigyroTrafficSystemActor::ApplyRioterAvoidance(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroTrafficSystemActor::ApplyPedestrianCarEscape() {}
