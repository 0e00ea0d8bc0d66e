#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// A vehicle on fire, as the missions draw its flames and aim their water at it.
struct FVertigyroBurningVehicle
{
    // The vehicle object's index, its low 30 bits with bit 30 set, so it never meets a flame's id.
    int32 TaggedId = 0;
    int32 EventId = -1;
    FVector Location = FVector::ZeroVector;
};
