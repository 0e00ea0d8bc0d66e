#include "Missions/VertigyroMissionSystemActor.h"

IMPLEMENT_CLASS(AVertigyroMissionSystemActor);

int32 AVertigyroMissionSystemActor::DouseCarsAt(const FVector& ImpactPoint, int32 Strength)
{
    (void)ImpactPoint;
    (void)Strength;
    return 0;
}

int32 AVertigyroMissionSystemActor::GetHeightAboveNearestFlame(const FVector& WorldPoint) const
{
    (void)WorldPoint;
    return 0;
}

void AVertigyroMissionSystemActor::PenalizeEvent(int32 EventId)
{
    (void)EventId;
}
