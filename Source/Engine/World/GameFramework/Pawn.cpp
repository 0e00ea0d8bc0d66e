/*
 * Connects a pawn to the controller that drives it: possession, input set-up, view direction and
 * movement input. Movement requests add up in ControlInputVector until something calls
 * ConsumeMovementInputVector, while look input is passed straight on to the player controller.
 * Most queries ask the current controller and have a fallback for a pawn without one.
 */
#include "World/GameFramework/Pawn.h"

#include "World/GameFramework/Controller.h"
#include "World/GameFramework/PawnMovementComponent.h"
#include "World/GameFramework/PlayerController.h"

IMPLEMENT_CLASS(APawn);

APawn::APawn()
{
    PrimaryActorTick.bCanEverTick = true;
}

void APawn::PossessedBy(AController* NewController)
{
    // Set before the restart below, so SetupPlayerInputComponent can already reach the new
    // controller. Input is set up only for player controllers.
    Controller = NewController;
    if (APlayerController* PlayerController = Cast<APlayerController>(NewController))
    {
        (void)PlayerController;
        PawnClientRestart();
    }
}

void APawn::UnPossessed()
{
    Controller.Reset();
    // Drops movement not yet consumed, so the next controller does not inherit it.
    ControlInputVector = FVector::ZeroVector;
}

void APawn::PawnClientRestart()
{
    // The input layer registers a component class named "InputComponent"; the pawn makes one when
    // that layer is linked, so this layer needs none of its headers.
    if (!InputComponent)
    {
        if (UClass* InputClass = UClass::FindClass("UInputComponent"))
        {
            // The cast checks nothing; it relies on the class registered under that name really
            // being UInputComponent.
            InputComponent =
                reinterpret_cast<UInputComponent*>(StaticConstructObject(InputClass, this, "PawnInputComponent0"));
        }
    }
    // Runs at every player possession with the same component once one exists, so overrides must
    // cope with repeated calls, and with null when the input class is not registered.
    SetupPlayerInputComponent(InputComponent);
}

void APawn::EnableInput(APlayerController* PlayerController)
{
    // Null or the pawn's own controller switches the pawn's flag; any other controller is left to
    // the actor's version.
    if (!PlayerController || PlayerController == GetController())
    {
        bInputEnabled = true;
        return;
    }
    Super::EnableInput(PlayerController);
}

void APawn::DisableInput(APlayerController* PlayerController)
{
    if (!PlayerController || PlayerController == GetController())
    {
        bInputEnabled = false;
        return;
    }
    Super::DisableInput(PlayerController);
}

bool APawn::IsPlayerControlled() const
{
    const AController* Current = GetController();
    return Current && Current->IsPlayerController();
}

bool APawn::IsLocallyControlled() const
{
    const AController* Current = GetController();
    return Current && Current->IsLocalController();
}

FRotator APawn::GetControlRotation() const
{
    const AController* Current = GetController();
    // Without a controller this gives zero, whereas GetViewRotation falls back to the pawn's own
    // rotation.
    return Current ? Current->GetControlRotation() : FRotator::ZeroRotator;
}

FRotator APawn::GetViewRotation() const
{
    const AController* Current = GetController();
    return Current ? Current->GetControlRotation() : GetActorRotation();
}

FVector APawn::GetPawnViewLocation() const
{
    return GetActorLocation() + FVector(0.0, 0.0, BaseEyeHeight);
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    OutLocation = GetPawnViewLocation();
    OutRotation = GetViewRotation();
}

void APawn::FaceRotation(FRotator NewControlRotation, float DeltaTime)
{
    (void)DeltaTime;
    if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll)
    {
        return;
    }
    const FRotator Current = GetActorRotation();
    // Each axis is chosen separately. With pitch and yaw enabled, as in ADefaultPawn, roll keeps
    // its current value.
    const FRotator NewRotation(bUseControllerRotationPitch ? NewControlRotation.Pitch : Current.Pitch,
                               bUseControllerRotationYaw ? NewControlRotation.Yaw : Current.Yaw,
                               bUseControllerRotationRoll ? NewControlRotation.Roll : Current.Roll);
    // Skips the rotation update when nothing has noticeably changed.
    if (!NewRotation.Equals(Current))
    {
        SetActorRotation(NewRotation);
    }
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
    (void)bForce;
    // Inputs add up without a length limit: (1,0,0) at 1 and (0,1,0) at 0.5 give (1,0.5,0).
    ControlInputVector += WorldDirection * ScaleValue;
}

FVector APawn::ConsumeMovementInputVector()
{
    // Keeps a copy of what was consumed, then clears the sum so input counts once. A second call
    // with no new input returns zero and sets the copy to zero as well.
    LastControlInputVector = ControlInputVector;
    ControlInputVector = FVector::ZeroVector;
    return LastControlInputVector;
}

void APawn::AddControllerPitchInput(float Value)
{
    // Does nothing for a pawn without a player controller; the yaw and roll versions work the same
    // way.
    if (APlayerController* PlayerController = GetController<APlayerController>(); PlayerController && Value != 0.0f)
    {
        PlayerController->AddPitchInput(Value);
    }
}

void APawn::AddControllerYawInput(float Value)
{
    if (APlayerController* PlayerController = GetController<APlayerController>(); PlayerController && Value != 0.0f)
    {
        PlayerController->AddYawInput(Value);
    }
}

void APawn::AddControllerRollInput(float Value)
{
    if (APlayerController* PlayerController = GetController<APlayerController>(); PlayerController && Value != 0.0f)
    {
        PlayerController->AddRollInput(Value);
    }
}

UPawnMovementComponent* APawn::GetMovementComponent() const
{
    // Searches the components on each call and gives null when the pawn has no such component.
    return FindComponentByClass<UPawnMovementComponent>();
}

FVector APawn::GetVelocity() const
{
    if (const UPawnMovementComponent* Movement = GetMovementComponent())
    {
        return Movement->Velocity;
    }
    return Super::GetVelocity();
}

void APawn::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
}

void APawn::Destroyed()
{
    if (AController* Current = GetController())
    {
        // Lets the controller release the pawn before the base class goes on with destruction.
        Current->UnPossess();
    }
    Super::Destroyed();
}
