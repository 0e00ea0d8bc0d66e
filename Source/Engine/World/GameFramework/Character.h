#pragma once

#include "World/GameFramework/Pawn.h"

class UCapsuleComponent;
class UCharacterMovementComponent;

// A pawn standing in a capsule (its root) moved by a walking-and-falling movement component.
class ACharacter : public APawn
{
    DECLARE_CLASS(ACharacter, APawn)

    ACharacter();

    static const FName CapsuleComponentName;
    static const FName CharacterMovementComponentName;

    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }

    virtual void Jump();
    virtual void StopJumping();
    virtual bool CanJump() const;
    virtual void LaunchCharacter(FVector LaunchVelocity, bool bXYOverride, bool bZOverride);
    bool bPressedJump = false;

private:
    UCapsuleComponent* CapsuleComponent = nullptr;
    UCharacterMovementComponent* CharacterMovement = nullptr;
};
