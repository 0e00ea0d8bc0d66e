#include "Missions/VertigyroMissionSystemActor.h"

IMPLEMENT_CLASS(AVertigyroMissionSystemActor);

int32 AVertigyroMissionSystemActor::GetHeightAboveNearestFlame(const FVector& WorldPoint) const
{
    (void)WorldPoint;
    return 0;
}
