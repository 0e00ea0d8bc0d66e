#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

class AVertigyroGroundAgent;

// A vehicle waiting at a red light, for one tick: which approach (junction, previous node), how
// far it stands before the stop reference and along which direction.
struct FVertigyroLightQueueEntry
{
    AVertigyroGroundAgent* Vehicle = nullptr;
    int32 JunctionNode = -1;
    int32 PreviousNode = -1;
    FVector StopReference = FVector::ZeroVector;
    FVector ApproachDirection = FVector::ZeroVector;
    float DistanceCm = 0.0f;
    // Order in the vehicle list, so equal distances queue the same way every run.
    int32 ListIndex = 0;
};
