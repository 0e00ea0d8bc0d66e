#pragma once

#include "Core/Math/Vector.h"
#include "World/Components/ActorComponent.h"

class APawn;
class USceneComponent;

// Moves a scene component (by default its owner's root) each tick; pawn variants read the pawn's
// movement input.
class UPawnMovementComponent : public UActorComponent
{
    DECLARE_CLASS(UPawnMovementComponent, UActorComponent)

    UPawnMovementComponent();

    void SetUpdatedComponent(USceneComponent* NewUpdatedComponent) { UpdatedComponent = NewUpdatedComponent; }
    USceneComponent* UpdatedComponent = nullptr;
    APawn* GetPawnOwner() const;

    FVector Velocity = FVector::ZeroVector;
    virtual void StopMovementImmediately() { Velocity = FVector::ZeroVector; }
    virtual float GetMaxSpeed() const { return 0.0f; }
    bool IsMoveInputIgnored() const;
    FVector ConsumeInputVector();

protected:
    void OnRegister() override;
};
