#pragma once

#include "Core/CoreTypes.h"

// Saved as its number.
enum class EVertigyroMissionSessionMode : uint8
{
    Pending = 0,
    FreeRoam = 1,
    CityJobs = 2,
    SingleMission = 3,
    UserCityJobs = 4,
};
