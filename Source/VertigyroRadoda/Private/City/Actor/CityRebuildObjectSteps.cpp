// The object, tree, power-line and road-marking steps of the rebuild do nothing yet: the city is
// built as terrain and water alone until their own files take these over.
#include "City/Actor/CityRebuildContext.h"

void ComputePowerLineCodes(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    (void)City;
    (void)Context;
}

void PrepareCityObjects(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    (void)City;
    (void)Context;
}

void PlaceCityObjectsOnTile(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 X, int32 Y)
{
    (void)City;
    (void)Context;
    (void)X;
    (void)Y;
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

void CreateOriginalMeshSections(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    (void)City;
    (void)Context;
}
