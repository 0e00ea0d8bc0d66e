#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "World/Actor.h"

#include <vector>

// The traffic system: the city's vehicles and pedestrians on their own copy of the city's tiles.
// So far it holds only the building codes it keeps per tile, which demolitions clear.
class AVertigyroHelicopterPawn;

class AVertigyroTrafficSystemActor : public AActor
{
    DECLARE_CLASS(AVertigyroTrafficSystemActor, AActor)

    // The building code of every tile (x + 128 y): 16384 entries once the traffic rebuild has
    // made them, empty before.
    std::vector<uint8> TileBuildingCodes;

    // The listed tiles inside the city lose their building code; nothing until the grid exists.
    void ClearTileCodes(const std::vector<FIntPoint>& Tiles);

    // The helicopter's contacts with people; each answers how many reacted.
    int32 ReactPeopleTouchingAirframe(AVertigyroHelicopterPawn* Helicopter) { return (void)Helicopter, 0; }
    int32 KnockDownPeopleHitByAirframe(AVertigyroHelicopterPawn* Helicopter) { return (void)Helicopter, 0; }
};
