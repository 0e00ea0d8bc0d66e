#pragma once

#include "Core/Math/Vector.h"
#include "World/SceneComponent.h"

#include <string>

class UVertigyroParticleFXComponent;

// The armed type's missiles and machine-gun rounds in flight.
class UVertigyroVuvedePoolComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroVuvedePoolComponent, USceneComponent)

    void SetEffects(UVertigyroParticleFXComponent* InEffects) { Effects = InEffects; }
    UVertigyroParticleFXComponent* GetEffects() const { return Effects; }

    // Each true when the shot left; false while the pool is full (it holds none until shots fly).
    virtual bool LaunchMissile(const FVector& Origin, const FVector& Direction, int32 CraftSpeed)
    {
        (void)Origin, (void)Direction, (void)CraftSpeed;
        return false;
    }
    virtual bool FireMachineGun(const FVector& Origin, const FVector& Direction, int32 CraftSpeed)
    {
        (void)Origin, (void)Direction, (void)CraftSpeed;
        return false;
    }

    // Set by the owning helicopter in its BeginPlay.
    std::string OriginalGameRoot;

private:
    UVertigyroParticleFXComponent* Effects = nullptr;
};
