#pragma once

#include "World/SceneComponent.h"

#include <string>

class UVertigyroParticleFXComponent;

// The tear-gas canisters in flight.
class UVertigyroTearGasPoolComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroTearGasPoolComponent, USceneComponent)

    void SetEffectsComponent(UVertigyroParticleFXComponent* InEffects) { Effects = InEffects; }
    UVertigyroParticleFXComponent* GetEffectsComponent() const { return Effects; }

    // Set by the owning helicopter in its BeginPlay.
    std::string OriginalGameRoot;

private:
    UVertigyroParticleFXComponent* Effects = nullptr;
};
