/*
 * Saves a city to disk and spawns a traffic actor that reads it back. The spawn is deferred so
 * that the path and flags are in place before FinishSpawning lets the actor load the city.
 */
#include "Fixtures/Traffic/TrafficCityWorld.h"

#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

AVertigyroTrafficSystemActor* SpawnTrafficFromCity(UWorld& World, const FCityFileWriter& Writer,
                                                   const std::string& CityPath, UClass* TrafficClass)
{
    // A failed save ends here before an actor exists, while a failed load returns null but leaves
    // the actor in the world.
    if (!Writer.SaveToFile(CityPath))
    {
        return nullptr;
    }
    auto* const Traffic = World.SpawnActorDeferred<AVertigyroTrafficSystemActor>(
        TrafficClass ? TrafficClass : AVertigyroTrafficSystemActor::StaticClass(), FTransform::Identity);
    Traffic->bUseActiveCityActor = false;
    Traffic->bRequireOriginalPopulationMeshes = false;
    Traffic->CityFile.FilePath = CityPath;
    Traffic->FinishSpawning(FTransform::Identity);
    // The play start rebuilt it from the city; a read failure leaves its message.
    return Traffic->LastLoadError.empty() ? Traffic : nullptr;
}
