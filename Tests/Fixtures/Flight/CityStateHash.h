#pragma once

#include "Core/CoreTypes.h"

class UWorld;

// The live state of the city in one number: every helicopter's flight state, the traffic system's
// random draws and timers, and every ground agent's pose, motion, behaviour and traffic fields.
// Agents count by their contents, not by their names or spawn order.
uint64 HashCityState(const UWorld& World);
