/*
 * Keeps one vehicle's timers, flags and last location between ticks.
 */
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"

class AVertigyroGroundAgent;

// What the traffic rules remember of one road vehicle between ticks.
struct FVertigyroVehicleTrafficState
{
    FVector LastLocation = FVector::ZeroVector;
    // Grows while the vehicle has a move target but hardly moves, and shrinks twice as fast
    // otherwise.
    float BlockedSeconds = 0.0f;
    float CollisionMemorySeconds = 0.0f;
    float RecoveryCooldownSeconds = 0.0f;
    float LightGraceSeconds = 0.0f;
    float BypassSecondsLeft = 0.0f;
    float RejoinSecondsLeft = 0.0f;
    float IntersectionCommitSeconds = 0.0f;
    // While 0, LastLocation is not used for measuring speed.
    uint8 bHasLastLocation = 0;
    uint8 bHeldAtLight = 0;
    uint8 bJamClaimed = 0;
    uint8 bBurning = 0;
    int32 ClaimEventId = -1;
    uint8 bQueuedInJam = 0;
    TWeakObjectPtr<AVertigyroGroundAgent> JamLeader;
    float JamStopSeconds = 0.0f;
    uint8 bJamHornState = 0;
};
