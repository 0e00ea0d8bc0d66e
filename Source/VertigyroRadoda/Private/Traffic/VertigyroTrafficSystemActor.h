#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"
#include "World/Actor.h"

#include <vector>

class AUrbanexCityActor;
class AVertigyroHelicopterPawn;

// The traffic system: the city's vehicles and pedestrians on their own copy of the city's tiles.
// So far it holds the per-tile grids that the traffic rebuild fills, the city frame they are in
// and the hangar site it found, which demolitions and the airport's placement read.
class AVertigyroTrafficSystemActor : public AActor
{
    DECLARE_CLASS(AVertigyroTrafficSystemActor, AActor)

    // Section: the city in use
    // Used while bUseActiveCityActor; when it is gone, the world's first city actor is.
    TWeakObjectPtr<AUrbanexCityActor> SourceCityActor;
    bool bUseActiveCityActor = true;

    // Section: grids and frame, filled by the traffic rebuild (x + 128 y, 16384 entries once made)
    // The building code of every tile; empty before the rebuild.
    std::vector<uint8> TileBuildingCodes;
    // World z of each tile centre.
    std::vector<float> TileHeights;
    // Origin of the hangar site in the traffic's copy of the city; (128, 128) for none.
    FIntPoint HangarSiteTile{128, 128};
    // City-local to world.
    FTransform CityTransform = FTransform::Identity;
    // The tile side in use, in centimetres.
    float EffectiveTileSize = 400.0f;

    // Null while bUseActiveCityActor is off; else SourceCityActor while it lives, else the
    // world's first city actor.
    AUrbanexCityActor* GetCityActor() const;
    // The listed tiles inside the city lose their building code; nothing until the grid exists.
    void ClearTileCodes(const std::vector<FIntPoint>& Tiles);
    // The centre of helipad Slot (0..11) of the hangar site, at the height of the site's centre
    // tile. False, with the zero point, before TileHeights exists, for a tile size of 0.0001 or
    // less and for a slot that names no pad.
    bool GetHelipadLocation(int32 Slot, FVector& OutLocation) const;

    // The helicopter's contacts with people; each answers how many reacted.
    int32 ReactPeopleTouchingAirframe(AVertigyroHelicopterPawn* Helicopter) { return (void)Helicopter, 0; }
    int32 KnockDownPeopleHitByAirframe(AVertigyroHelicopterPawn* Helicopter) { return (void)Helicopter, 0; }
};
