// The pursuit vehicle and the robbers' cars.
#include "Traffic/VertigyroTrafficSystemActor.h"

bool AVertigyroTrafficSystemActor::SpawnRobberCar(int32 EventId, int32 TileX, int32 TileY, int32 HideSeconds)
{
    (void)EventId, (void)TileX, (void)TileY, (void)HideSeconds;
    return false;
}
