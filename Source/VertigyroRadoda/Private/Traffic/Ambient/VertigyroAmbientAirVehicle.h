#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

class UProceduralMeshComponent;

inline constexpr int32 AmbientPlaneType = 302;
inline constexpr int32 AmbientUfoType = 380;

// One of the two aircraft: slot 0 the plane, slot 1 the UFO. The type is also the original mesh id.
struct FVertigyroAmbientAirVehicle
{
    int32 Type = AmbientPlaneType;
    uint8 bActive = 0;
    // The next update starts the fall.
    uint8 bCrashRequested = 0;
    uint8 bFalling = 0;
    // Horizontal while flying; the fall direction while falling.
    FVector Heading{1.0, 0.0, 0.0};
    float LegDistanceLeft = 0.0f;
    float Speed = 0.0f;
    // Of the last leg end or the spawn point.
    int32 TileX = -1;
    int32 TileY = -1;
    // Time spent inactive.
    float RespawnSeconds = 0.0f;
    float ClimbRate = 0.0f;
    int32 MissionEventId = -1;
    float UfoBeamSeconds = 180.0f;
    // UFO: missile hits taken.
    int32 HitCount = 0;
    FVector Location = FVector::ZeroVector;
    // Never saved.
    UProceduralMeshComponent* Mesh = nullptr;
};
