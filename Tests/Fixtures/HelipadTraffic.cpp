/*
 * Spawns a traffic actor that does not use the active city actor, with one hangar site and the
 * same height on all tiles.
 */
#include "Fixtures/HelipadTraffic.h"

#include "OriginalData/CityFile.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

AVertigyroTrafficSystemActor* SpawnHelipadTraffic(UWorld* World, FIntPoint Site, float PadHeight)
{
    AVertigyroTrafficSystemActor* const Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    Traffic->bUseActiveCityActor = false;
    Traffic->HangarSiteTile = Site;
    Traffic->TileHeights.assign(CityTileCount, PadHeight);
    return Traffic;
}
