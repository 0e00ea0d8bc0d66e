/*
 * Gives each particle test a world of its own, holding a spawned actor whose root component is the
 * pool under test. The pool becomes the root before it is registered; tests then spawn into it and
 * read its slots.
 */
#pragma once

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "World/Actor.h"

#include "Engine/World/WorldTestFixture.h"

#include <string>

// A playing world with one actor that owns a particle pool at the origin.
struct FParticlePoolTestWorld
{
    explicit FParticlePoolTestWorld(const std::string& OwnerName = "Helicopter")
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = OwnerName;
        Owner = World->SpawnActor<AActor>(Parameters);
        Pool = NewObject<UVertigyroParticleFXComponent>(Owner, "Effects");
        Owner->SetRootComponent(Pool);
        Pool->RegisterComponent();
    }

    // Counts by effect type, not by category as the pool's CountLiveEffects does.
    int32 CountLive(uint8 EffectType) const
    {
        int32 Count = 0;
        for (const FVertigyroEffectSlot& Slot : Pool->Slots)
        {
            Count += Slot.bLive != 0 && Slot.EffectType == EffectType ? 1 : 0;
        }
        return Count;
    }

    FTestWorld World;
    AActor* Owner = nullptr;
    UVertigyroParticleFXComponent* Pool = nullptr;
};
