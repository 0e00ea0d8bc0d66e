#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

class UProceduralMeshComponent;

// What a crash leaves behind. The mesh is optional: an install without the vehicle's mesh still
// gets the wreck and its fire.
struct FVertigyroAmbientWreck
{
    UProceduralMeshComponent* Mesh = nullptr;
    // Original mesh id of the crashed vehicle.
    int32 Type = 0;
    int32 MissionEventId = -1;
    // Names the wreck's fire to the mission system.
    int32 WreckId = 0;
    uint8 bBurning = 0;
    // Until the fire is handed to the mission system; 0 means no limit.
    float BurnSecondsLeft = 0.0f;
    FVector Location = FVector::ZeroVector;
    FVector Heading{1.0, 0.0, 0.0};
    float YawOffsetDegrees = 0.0f;
};
