/*
 * Builds the playing world from which the weapon pool tests fire, with the pool registered as the
 * root before its actor is moved into place. The particle pool is optional, and CountEffects may
 * be called only on a world built with it, because Effects stays null otherwise.
 */
#pragma once

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "World/Actor.h"

#include "Engine/World/WorldTestFixture.h"

#include <string>

// A playing world with one actor (standing for the helicopter) whose root is a weapon pool at
// Location, optionally with a particle pool as its effects.
struct FVuvedePoolTestWorld
{
    explicit FVuvedePoolTestWorld(bool bWithEffects = false, const FVector& Location = FVector::ZeroVector)
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = "Helicopter";
        Owner = World->SpawnActor<AActor>(Parameters);
        Pool = NewObject<UVertigyroVuvedePoolComponent>(Owner, "VuvedePool");
        Owner->SetRootComponent(Pool);
        Pool->RegisterComponent();
        Owner->SetActorLocation(Location);
        if (bWithEffects)
        {
            Effects = NewObject<UVertigyroParticleFXComponent>(Owner, "Effects");
            Effects->SetupAttachment(Pool);
            Effects->RegisterComponent();
            // Attaching alone does not tell the weapon pool where to put its flashes and debris;
            // it has to be handed the particle pool.
            Pool->SetEffects(Effects);
        }
    }

    int32 CountEffects(uint8 EffectType) const
    {
        int32 Count = 0;
        for (const FVertigyroEffectSlot& Slot : Effects->Slots)
        {
            // Both tests are needed, as a slot that is no longer live can still carry its old
            // type.
            Count += Slot.bLive != 0 && Slot.EffectType == EffectType ? 1 : 0;
        }
        return Count;
    }

    FTestWorld World;
    AActor* Owner = nullptr;
    UVertigyroVuvedePoolComponent* Pool = nullptr;
    UVertigyroParticleFXComponent* Effects = nullptr;
};
