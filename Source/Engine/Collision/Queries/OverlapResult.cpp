/*
 * Resolves an overlap result's weak pointers and builds overlap entries from a component and a
 * body index.
 */
#include "Collision/Queries/OverlapResult.h"

#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"

FOverlapInfo::FOverlapInfo(UPrimitiveComponent* InComponent, int32 InBodyIndex)
{
    OverlapInfo.Component = InComponent;
    // A null component gives an entry without an actor.
    OverlapInfo.Actor = InComponent ? InComponent->GetOwner() : nullptr;
    OverlapInfo.Item = InBodyIndex;
}

AActor* FOverlapResult::GetActor() const
{
    return Actor.Get();
}

UPrimitiveComponent* FOverlapResult::GetComponent() const
{
    return Component.Get();
}
