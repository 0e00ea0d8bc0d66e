// Steps of the rebuild whose own files are still to come: trees and road markings. Until then the
// city is built without road markings and sprite trees, and natural objects are drawn as their
// plain models.
#include "City/Actor/CityRebuildContext.h"

void AppendRoadMarkingsOnTile(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 X, int32 Y)
{
    (void)City;
    (void)Context;
    (void)X;
    (void)Y;
}

