#include "World/GameFramework/Character.h"

#include "Collision/CollisionProfile.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"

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
    CharacterMovement->UpdatedComponent = CapsuleComponent;
    BaseEyeHeight = 64.0f;
    bUseControllerRotationYaw = true;
}

bool ACharacter::CanJump() const
{
    return CharacterMovement && CharacterMovement->IsMovingOnGround();
}

void ACharacter::Jump()
{
    bPressedJump = true;
    if (CanJump())
    {
        CharacterMovement->DoJump();
    }
}

void ACharacter::StopJumping()
{
    bPressedJump = false;
}

void ACharacter::LaunchCharacter(FVector LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    if (CharacterMovement)
    {
        CharacterMovement->Launch(LaunchVelocity, bXYOverride, bZOverride);
    }
}
