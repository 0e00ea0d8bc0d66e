#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"

class AActor;

// The spot the helicopter's spotlight lights: where the megaphone is heard and units are sent.
struct FVertigyroSpotlightTarget
{
    // A trace hit, or a ground sample under the march point.
    bool bValid = false;
    FVector Location = FVector::ZeroVector;
    FVector Normal = FVector(0.0, 0.0, 1.0);
    // -1, -1 when unknown.
    int32 TileX = -1;
    int32 TileY = -1;
    float DistanceUnits = 0.0f;
    // 0..3, nearest first.
    int32 Band = 3;
    // Only the saved state reads it.
    int32 TargetCode = 3;
    TWeakObjectPtr<AActor> HitActor;
};
