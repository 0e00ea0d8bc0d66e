#pragma once

#include "Core/Math/Vector.h"
#include "World/SceneComponent.h"

#include <string>

class UVertigyroParticleFXComponent;

// The tear-gas canisters in flight.
class UVertigyroTearGasPoolComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroTearGasPoolComponent, USceneComponent)

    void SetEffectsComponent(UVertigyroParticleFXComponent* InEffects) { Effects = InEffects; }
    UVertigyroParticleFXComponent* GetEffectsComponent() const { return Effects; }

    // True when a canister left; false while the pool is full (it holds none until canisters fly).
    virtual bool LaunchCanister(const FVector& Start, const FVector& Direction, int32 SpeedBonus, int32 Tag)
    {
        (void)Start, (void)Direction, (void)SpeedBonus, (void)Tag;
        return false;
    }

    // Set by the owning helicopter in its BeginPlay.
    std::string OriginalGameRoot;

private:
    UVertigyroParticleFXComponent* Effects = nullptr;
};
