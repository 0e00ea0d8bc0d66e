#pragma once

#include "World/GameFramework/Controller.h"

class AController;
class APlayerController;
class UPawnMovementComponent;

// An actor a controller can possess. Movement input is gathered here and consumed by the
// pawn's movement component.
class APawn : public AActor
{
    DECLARE_CLASS(APawn, AActor)

    APawn();

    virtual void PossessedBy(AController* NewController);
    virtual void UnPossessed();
    // Called on the pawn when a player controller possesses it; makes its input component.
    virtual void PawnClientRestart();
    virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) { (void)PlayerInputComponent; }

    AController* GetController() const { return Controller.Get(); }
    template <typename T> T* GetController() const { return Cast<T>(GetController()); }
    bool IsControlled() const { return Controller.IsValid(); }
    bool IsPlayerControlled() const;
    bool IsLocallyControlled() const;

    FRotator GetControlRotation() const;
    // The controller's view for a possessed pawn, else the actor's rotation.
    virtual FRotator GetViewRotation() const;
    virtual FVector GetPawnViewLocation() const;
    void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
    float BaseEyeHeight = 64.0f;

    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationRoll = false;
    // Applies the controller rotation to the actor as the three flags allow.
    virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.0f);

    // Section: movement input
    virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
    FVector ConsumeMovementInputVector();
    FVector GetPendingMovementInputVector() const { return ControlInputVector; }
    FVector GetLastMovementInputVector() const { return LastControlInputVector; }
    virtual void AddControllerPitchInput(float Value);
    virtual void AddControllerYawInput(float Value);
    virtual void AddControllerRollInput(float Value);
    virtual UPawnMovementComponent* GetMovementComponent() const;
    FVector GetVelocity() const override;

    void Tick(float DeltaSeconds) override;

    // For the controlling player controller (or null) these switch the pawn's own input on and
    // off; for another controller they push the pawn's component as any actor's.
    void EnableInput(APlayerController* PlayerController) override;
    void DisableInput(APlayerController* PlayerController) override;

protected:
    void Destroyed() override;

private:
    friend class AController;
    TWeakObjectPtr<AController> Controller;
    FVector ControlInputVector = FVector::ZeroVector;
    FVector LastControlInputVector = FVector::ZeroVector;
};
