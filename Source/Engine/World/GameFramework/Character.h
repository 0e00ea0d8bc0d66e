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

    // A press is held in bPressedJump and carried out by the movement's next tick (CheckJumpInput),
    // so a jump pressed between frames is not lost and its count is kept as the engine keeps it.
    virtual void Jump();
    virtual void StopJumping();
    virtual bool CanJump() const;
    virtual void LaunchCharacter(FVector LaunchVelocity, bool bXYOverride, bool bZOverride);
    // Called by the movement before and after it moves.
    void CheckJumpInput(float DeltaTime);
    void ClearJumpInput(float DeltaTime);
    // On landing: the counts start again.
    void ResetJumpState();

    bool bPressedJump = false;
    bool bWasJumping = false;
    float JumpKeyHoldTime = 0.0f;
    float JumpForceTimeRemaining = 0.0f;
    // How long a held key keeps pushing upward; 0 makes every jump a single impulse.
    float JumpMaxHoldTime = 0.0f;
    int32 JumpMaxCount = 1;
    int32 JumpCurrentCount = 0;
    int32 JumpCurrentCountPreJump = 0;

private:
    UCapsuleComponent* CapsuleComponent = nullptr;
    UCharacterMovementComponent* CharacterMovement = nullptr;
};
