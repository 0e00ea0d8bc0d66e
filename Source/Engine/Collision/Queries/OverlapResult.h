#pragma once

#include "Collision/Queries/HitResult.h"
#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

// One component (and instance) an overlap query found.
struct FOverlapResult
{
    AActor* GetActor() const;
    UPrimitiveComponent* GetComponent() const;

    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    // Instance index, INDEX_NONE when the component has none.
    int32 ItemIndex = INDEX_NONE;
    // The query's channel is blocked by it (as opposed to overlapped).
    bool bBlockingHit = false;
};

// One entry of a component's current overlaps: the other component in OverlapInfo.Component and
// its instance in OverlapInfo.Item.
struct FOverlapInfo
{
    FOverlapInfo() = default;
    FOverlapInfo(UPrimitiveComponent* InComponent, int32 InBodyIndex);

    int32 GetBodyIndex() const { return OverlapInfo.Item; }

    bool bFromSweep = false;
    FHitResult OverlapInfo;
};
