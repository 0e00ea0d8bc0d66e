#pragma once

#include <string>

class AVertigyroTrafficSystemActor;
class FCityFileWriter;
class UClass;
class UWorld;

// A traffic system in the world, rebuilt from the writer's city saved as CityPath, without a city
// actor and without requiring original population meshes (so agents spawn with their proxies).
// Null when the city could not be written or read. TrafficClass null: the traffic actor itself.
AVertigyroTrafficSystemActor* SpawnTrafficFromCity(UWorld& World, const FCityFileWriter& Writer,
                                                   const std::string& CityPath, UClass* TrafficClass = nullptr);
