#include "Traffic/VertigyroTrafficSystemActor.h"

// Dispatched units have their place in the tick; until it is filled in a unit stays where it is.
void AVertigyroTrafficSystemActor::UpdateDispatchUnit(EVertigyroStationKind Kind, int32 Slot, float DeltaSeconds)
{
    (void)Kind, (void)Slot, (void)DeltaSeconds;
}

// Until the stations send units out, a request reaches no unit: it answers as for a target off the
// map, a release finds nothing and none is out.
int32 AVertigyroTrafficSystemActor::DispatchStationUnit(uint8 Kind, int32 TileX, int32 TileY, bool bChase)
{
    (void)Kind, (void)TileX, (void)TileY, (void)bChase;
    return -1;
}

bool AVertigyroTrafficSystemActor::ReleaseUnitAtTile(uint8 Kind, int32 TileX, int32 TileY)
{
    (void)Kind, (void)TileX, (void)TileY;
    return false;
}

int32 AVertigyroTrafficSystemActor::ReleaseAllStationUnits()
{
    return 0;
}
