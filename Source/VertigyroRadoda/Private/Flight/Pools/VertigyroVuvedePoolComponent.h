#pragma once

#include "World/SceneComponent.h"

#include <string>

class UVertigyroParticleFXComponent;

// The armed type's missiles and machine-gun rounds in flight.
class UVertigyroVuvedePoolComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroVuvedePoolComponent, USceneComponent)

    void SetEffects(UVertigyroParticleFXComponent* InEffects) { Effects = InEffects; }
    UVertigyroParticleFXComponent* GetEffects() const { return Effects; }

    // Set by the owning helicopter in its BeginPlay.
    std::string OriginalGameRoot;

private:
    UVertigyroParticleFXComponent* Effects = nullptr;
};
