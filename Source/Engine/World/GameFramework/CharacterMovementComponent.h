#pragma once

#include "Core/Math/Rotator.h"
#include "World/GameFramework/PawnMovementComponent.h"

class ACharacter;

enum EMovementMode : uint8
{
    MOVE_None,
    MOVE_Walking,
    MOVE_NavWalking,
    MOVE_Falling,
    MOVE_Swimming,
    MOVE_Flying,
    MOVE_Custom,
};

// Walking and falling, kept simple: walking accelerates towards the input direction (times
// MaxWalkSpeed) and brakes with friction when there is none; falling adds gravity and air control.
// The floor comes from FindFloor, a line trace under the updated component; without a floor the
// walking height stays where it is and a fall goes on.
class UCharacterMovementComponent : public UPawnMovementComponent
{
    DECLARE_CLASS(UCharacterMovementComponent, UPawnMovementComponent)

    UCharacterMovementComponent();

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

    // The custom sub-mode only counts in MOVE_Custom; any other mode clears it.
    void SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode = 0);
    EMovementMode MovementMode = MOVE_Walking;
    uint8 CustomMovementMode = 0;
    EMovementMode DefaultLandMovementMode = MOVE_Walking;
    bool IsFalling() const { return MovementMode == MOVE_Falling; }
    bool IsMovingOnGround() const { return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking; }
    bool IsFlying() const { return MovementMode == MOVE_Flying; }

    virtual bool DoJump();
    // Adds (or with the override flags replaces) velocity and starts falling.
    void Launch(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride);

    float GetMaxSpeed() const override;
    float GetGravityZ() const;

    float MaxWalkSpeed = 600.0f;
    float MaxFlySpeed = 600.0f;
    float MaxAcceleration = 2048.0f;
    float BrakingDecelerationWalking = 2048.0f;
    float BrakingDecelerationFalling = 0.0f;
    float GroundFriction = 8.0f;
    float GravityScale = 1.0f;
    float JumpZVelocity = 420.0f;
    // How far below the feet a walk still finds its floor (a step down, a slope).
    float MaxStepHeight = 45.0f;
    float AirControl = 0.05f;
    bool bOrientRotationToMovement = false;
    FRotator RotationRate = FRotator(0.0, 360.0, 0.0);

protected:
    // Height of the walkable floor under Location, or false when unknown.
    virtual bool FindFloor(const FVector& Location, double& OutFloorZ) const;

private:
    void CalcVelocity(float DeltaTime, float Friction, float BrakingDeceleration, const FVector& Acceleration);
    void PhysWalking(float DeltaTime, const FVector& Acceleration);
    void PhysFalling(float DeltaTime, const FVector& Acceleration);
    void PhysFlying(float DeltaTime, const FVector& Acceleration);
    void OrientToMovement(float DeltaTime);
};
