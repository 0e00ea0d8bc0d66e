/*
 * Builds a pawn around a capsule and keeps the state of its jump. Jump only records the press. The
 * movement component calls CheckJumpInput before it moves, which starts the jump, and
 * ClearJumpInput afterwards, which times the hold and drops the press. Leaving the falling mode
 * calls ResetJumpState, which makes the count start again.
 */
#include "World/GameFramework/Character.h"

#include "Collision/CollisionProfile.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"

#include <algorithm>

IMPLEMENT_CLASS(ACharacter);

const FName ACharacter::CapsuleComponentName("CollisionCylinder");
const FName ACharacter::CharacterMovementComponentName("CharMoveComp");

ACharacter::ACharacter()
{
    CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName.ToString());
    CapsuleComponent->InitCapsuleSize(34.0f, 88.0f);
    CapsuleComponent->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
    RootComponent = CapsuleComponent;
    CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName.ToString());
    // Set explicitly, so the movement's OnRegister has no need to fall back to the root component.
    CharacterMovement->UpdatedComponent = CapsuleComponent;
    BaseEyeHeight = 64.0f;
    bUseControllerRotationYaw = true;
}

bool ACharacter::CanJump() const
{
    return CharacterMovement && CharacterMovement->IsMovingOnGround() && JumpCurrentCount < JumpMaxCount;
}

void ACharacter::Jump()
{
    bPressedJump = true;
    JumpKeyHoldTime = 0.0f;
}

void ACharacter::StopJumping()
{
    bPressedJump = false;
    JumpKeyHoldTime = 0.0f;
}

void ACharacter::CheckJumpInput(float DeltaTime)
{
    (void)DeltaTime;
    JumpCurrentCountPreJump = JumpCurrentCount;
    if (!CharacterMovement || !bPressedJump)
    {
        return;
    }
    // Walking off a ledge spends the first jump.
    if (JumpCurrentCount == 0 && CharacterMovement->IsFalling())
    {
        ++JumpCurrentCount;
    }
    // bWasJumping stays set until a tick ends with the press gone, so one press is counted once
    // however long it is held.
    const bool bFirstPress = !bWasJumping;
    // DoJump comes last because it changes velocity and mode; a refused jump leaves the count
    // untouched.
    if (CanJump() && CharacterMovement->DoJump())
    {
        if (bFirstPress)
        {
            ++JumpCurrentCount;
            JumpForceTimeRemaining = JumpMaxHoldTime;
        }
        bWasJumping = true;
    }
}

void ACharacter::ClearJumpInput(float DeltaTime)
{
    if (bPressedJump)
    {
        JumpKeyHoldTime += DeltaTime;
        // With JumpMaxHoldTime 0 the press lasts for one tick whether or not it led to a jump; the
        // next tick then takes the other branch and clears bWasJumping.
        if (JumpKeyHoldTime >= JumpMaxHoldTime)
        {
            bPressedJump = false;
        }
        JumpForceTimeRemaining = std::max(0.0f, JumpForceTimeRemaining - DeltaTime);
    }
    else
    {
        JumpForceTimeRemaining = 0.0f;
        bWasJumping = false;
    }
}

void ACharacter::ResetJumpState()
{
    bPressedJump = false;
    bWasJumping = false;
    JumpKeyHoldTime = 0.0f;
    JumpForceTimeRemaining = 0.0f;
    // SetMovementMode stores the new mode before calling here, so a landing passes this test. A
    // call in mid-air clears the press but keeps the count.
    if (CharacterMovement && !CharacterMovement->IsFalling())
    {
        JumpCurrentCount = 0;
        JumpCurrentCountPreJump = 0;
    }
}

void ACharacter::LaunchCharacter(FVector LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    if (CharacterMovement)
    {
        CharacterMovement->Launch(LaunchVelocity, bXYOverride, bZOverride);
    }
}
