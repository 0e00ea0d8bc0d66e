#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// One pedestrian or vehicle of the whole-map population, away from the player.
struct FVertigyroFarPopulationRecord
{
    FVector Position = FVector::ZeroVector;
    // City direction 0..7 of a pedestrian's next step.
    int32 Facing = 0;
    int32 BehaviorClass = 0;
    // Road nodes of a vehicle; -1 for pedestrians.
    int32 FromNode = -1;
    int32 ToNode = -1;
};
