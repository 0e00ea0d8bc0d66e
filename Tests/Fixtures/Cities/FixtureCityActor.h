#pragma once

#include <string>

class AUrbanexCityActor;
class UWorld;

// A city actor of that city file and install in the world, rebuilt before it returns.
AUrbanexCityActor* SpawnRebuiltCityActor(UWorld& World, const std::string& CityPath, const std::string& Root);
