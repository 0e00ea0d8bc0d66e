#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"

class AVertigyroGroundAgent;
class UProceduralMeshComponent;

inline constexpr int32 AmbientRescueBoatType = 355;
inline constexpr int32 AmbientBoatType = 303;

// A boat on the city's water tiles; boat 0 is the rescue boat, the others roam near the player.
struct FVertigyroAmbientBoat
{
    int32 Type = AmbientBoatType;
    uint8 bActive = 0;
    // Horizontal, toward the next tile's centre.
    FVector Heading{1.0, 0.0, 0.0};
    float DistanceLeft = 0.0f;
    // BaseSpeed plus this frame's rotor-wash boost.
    float Speed = 0.0f;
    float BaseSpeed = 0.0f;
    int32 TileX = -1;
    int32 TileY = -1;
    int32 NextTileX = -1;
    int32 NextTileY = -1;
    int32 PrevTileX = -1;
    int32 PrevTileY = -1;
    float RespawnSeconds = 0.0f;
    int32 MissionEventId = -1;
    float RescueSecondsLeft = 0.0f;
    float WakeSeconds = 0.9f;
    FVector Location = FVector::ZeroVector;
    // Not saved.
    FVector WashVelocity = FVector::ZeroVector;
    UProceduralMeshComponent* Mesh = nullptr;
};

// A person aboard the rescue boat and the seat it keeps, in the boat's frame: along the heading, to
// its right, and up (the capsule's half-height comes on top).
struct FVertigyroAmbientBoatRider
{
    TWeakObjectPtr<AVertigyroGroundAgent> Agent;
    double ForwardCm = 0.0;
    double SideCm = 0.0;
    double UpCm = 0.0;
};
