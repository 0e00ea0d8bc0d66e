/*
 * Finds the actors and the game instance that saving and loading work on. Each call searches the
 * world anew and keeps nothing, so callers have to expect null for an actor that is not there.
 */
#include "Game/Save/VertigyroSaveWorld.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

namespace
{
template <typename T> T* FirstOfClass(UWorld* World)
{
    return Cast<T>(UGameplayStatics::GetActorOfClass(World, T::StaticClass()));
}
} // namespace

FVertigyroSaveWorldActors FindSaveWorldActors(UWorld* World)
{
    FVertigyroSaveWorldActors Found;
    if (!World)
    {
        return Found;
    }
    Found.Missions = FirstOfClass<AVertigyroMissionSystemActor>(World);
    Found.Traffic = FirstOfClass<AVertigyroTrafficSystemActor>(World);
    Found.Ambient = FirstOfClass<AVertigyroAmbientVehiclesActor>(World);
    Found.City = Found.Traffic ? Found.Traffic->GetCityActor() : nullptr;
    // Reached both when there is no traffic actor and when the traffic has no city of its own yet.
    if (!Found.City)
    {
        Found.City = FirstOfClass<AUrbanexCityActor>(World);
    }
    return Found;
}

const UGameInstance* GameInstanceOf(const UObject* WorldContextObject)
{
    // A game instance is taken as it is, without asking it for a world, so the lookup also works
    // while no world is up.
    if (const UGameInstance* const GameInstance = Cast<const UGameInstance>(WorldContextObject))
    {
        return GameInstance;
    }
    const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetGameInstance() : nullptr;
}
