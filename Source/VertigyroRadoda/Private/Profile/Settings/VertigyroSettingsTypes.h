#pragma once

#include "Core/CoreTypes.h"

// The option values of the graphics and city settings; their numbers are what the user settings
// file stores.

enum class EVertigyroDlssQuality : uint8
{
    Auto = 0,
    Dlaa = 1,
    UltraQuality = 2,
    Quality = 3,
    Balanced = 4,
    Performance = 5,
    UltraPerformance = 6,
};

enum class EVertigyroFrameGenMode : uint8
{
    Off = 0,
    On = 1,
    Auto = 2,
};

enum class EVertigyroReflexMode : uint8
{
    Off = 0,
    On = 1,
    OnBoost = 2,
};

enum class EVertigyroLumenMode : uint8
{
    HardwareRayTracing = 0,
    Software = 1,
    Off = 2,
};

// The numbers of the renderer's anti-aliasing variable, which has no 3.
enum class EVertigyroAntiAliasingMethod : uint8
{
    None = 0,
    Fxaa = 1,
    TemporalAA = 2,
    Tsr = 4,
    Smaa = 5,
};

enum class EVertigyroTimeOfDayMode : uint8
{
    Dynamic = 0,
    Static = 1,
};
