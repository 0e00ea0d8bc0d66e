#pragma once

class AUrbanexCityActor;
class AVertigyroAmbientVehiclesActor;
class AVertigyroMissionSystemActor;
class AVertigyroTrafficSystemActor;
class UGameInstance;
class UObject;
class UWorld;

// The actors a saved game is taken from and laid over, each the first of its class in the world;
// the city is the traffic's own, else the world's first.
struct FVertigyroSaveWorldActors
{
    AVertigyroMissionSystemActor* Missions = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroAmbientVehiclesActor* Ambient = nullptr;
    AUrbanexCityActor* City = nullptr;
};

// Every member null without a world.
FVertigyroSaveWorldActors FindSaveWorldActors(UWorld* World);

// The game instance itself, or the one of the object's world.
const UGameInstance* GameInstanceOf(const UObject* WorldContextObject);
