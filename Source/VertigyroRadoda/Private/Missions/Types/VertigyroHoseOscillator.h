#pragma once

#include "Core/CoreTypes.h"

// The rise and fall of the fire trucks' jets, in 16.16 original units; saved with the missions.
struct FVertigyroHoseOscillator
{
    int32 Elevation = 0;
    int32 Step = 6553; // 0.1
};
