/*
 * Numbers the camera modes from zero, so that a mode can index per-mode arrays.
 */
#pragma once

#include "Core/CoreTypes.h"

enum class EVertigyroCameraMode : uint8
{
    Chase = 0,
    Orbit = 1,
    Rescue = 2,
    Cockpit = 3,
};

inline constexpr int32 VertigyroCameraModeCount = 4;
