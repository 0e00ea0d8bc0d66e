#pragma once

#include "Object/WeakObjectPtr.h"
#include "World/Actor.h"
#include "World/ActorIterator.h"

// The first live actor of a class in the world of Owner, remembered in Found while it lives so it
// stays the one the cockpit reads; null when Owner or its world is gone.
template <typename ActorType> ActorType* FindFirstCockpitActor(const AActor* Owner, TWeakObjectPtr<ActorType>& Found)
{
    UWorld* const World = Owner ? Owner->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    if (ActorType* const Kept = Found.Get(); Kept && !Kept->IsActorBeingDestroyed() && Kept->GetWorld() == World)
    {
        return Kept;
    }
    TActorIterator<ActorType> First(World);
    Found = First ? *First : nullptr;
    return Found.Get();
}
