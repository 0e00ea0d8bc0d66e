#pragma once

#include "Core/CoreTypes.h"

// The units the pilot can call, numbered as the dispatch wheel, the flap and the stations know them.
inline constexpr int32 DispatchUnitCount = 3;
inline constexpr const char* DispatchUnitNames[DispatchUnitCount] = {"Fire truck", "Police", "Ambulance"};
