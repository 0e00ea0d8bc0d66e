#pragma once

#include "Core/CoreTypes.h"

// Which rule set drives the vehicles.
enum class EVertigyroTrafficAiMode : uint8
{
    Original = 0,
    Modernized = 1,
};

// Which rule set drives following.
enum class EVertigyroTrafficFlowMode : uint8
{
    Normal = 0,
    TrafficJam = 1,
};
