// Persons spawned for mission events.
#include "Traffic/VertigyroTrafficSystemActor.h"

bool AVertigyroTrafficSystemActor::SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX,
                                                           int32 TileY, int32 EventId, const std::string& FigureName,
                                                           AVertigyroGroundAgent*& OutPerson)
{
    (void)PersonState, (void)BehaviorClass, (void)TileX, (void)TileY, (void)EventId, (void)FigureName;
    OutPerson = nullptr;
    return false;
}
