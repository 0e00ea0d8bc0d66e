// Steps of the rebuild whose own files are still to come: trees, power lines and road markings.
// Until then the city is built without road markings, power-line wires and sprite trees, pylons
// keep their own codes and objects, and natural objects are drawn as their plain models.
#include "City/Actor/CityRebuildContext.h"

void ComputePowerLineCodes(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    (void)City;
    (void)Context;
}

void AppendRoadMarkingsOnTile(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 X, int32 Y)
{
    (void)City;
    (void)Context;
    (void)X;
    (void)Y;
}

void AppendPowerLineWires(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    (void)City;
    (void)Context;
}

void GroundTrees(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    (void)City;
    (void)Context;
}

uint8 GetPowerLineCode(const FCityRebuildContext& Context, int32 X, int32 Y)
{
    return Context.City.Tiles[X + CityTilesPerSide * Y].BuildingCode;
}

const FQuorlMeshObject* GetLoweredPylonObject(FCityRebuildContext& Context, const FQuorlMeshObject* Object)
{
    (void)Context;
    return Object;
}

bool PlaceTreeSprites(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 NaturalObjectId,
                      const FVector& PlacementPoint)
{
    (void)City;
    (void)Context;
    (void)NaturalObjectId;
    (void)PlacementPoint;
    return false;
}
