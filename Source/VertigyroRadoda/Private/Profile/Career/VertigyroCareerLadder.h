#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Text.h"

#include <vector>

// The fixed career: 30 cities on 12 levels; finishing a city opens up to three successors.
// Every query outside its range answers empty or 0.

inline constexpr int32 CareerCityCount = 30;
inline constexpr int32 CareerLevelCount = 12;

FText GetCareerCityName(int32 CityIndex);
int32 GetCareerCityLevel(int32 CityIndex);
FText GetCareerLevelName(int32 Level);
// Empties the array, then adds the cities a new career offers.
void GetStartingCareerCities(std::vector<int32>& OutCityIndices);
// Empties the array, then adds the city's successors in table order.
void GetCareerCitySuccessors(int32 CityIndex, std::vector<int32>& OutCityIndices);
