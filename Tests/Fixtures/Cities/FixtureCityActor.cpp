/*
 * Spawns a city actor in two stages, so that its paths are set before spawning finishes, and then
 * builds the city explicitly.
 */
#include "Fixtures/Cities/FixtureCityActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "World/World.h"

AUrbanexCityActor* SpawnRebuiltCityActor(UWorld& World, const std::string& CityPath, const std::string& Root)
{
    AUrbanexCityActor* const City =
        World.SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    City->CityFile.FilePath = CityPath;
    City->OriginalGameRoot.Path = Root;
    // Leaves the loading to the RebuildCity call below.
    City->bLoadOnConstruction = false;
    City->FinishSpawning(FTransform());
    City->RebuildCity();
    return City;
}
