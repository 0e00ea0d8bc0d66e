#pragma once

#include "World/Actor.h"

class APawn;

// Possesses a pawn and holds the control rotation (where the player or AI looks).
class AController : public AActor
{
    DECLARE_CLASS(AController, AActor)

    AController();

    // Releases any current pawn, takes the new one from its controller and calls PossessedBy.
    void Possess(APawn* InPawn);
    void UnPossess();
    APawn* GetPawn() const;
    template <typename T> T* GetPawn() const { return Cast<T>(GetPawn()); }

    virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }
    virtual FRotator GetControlRotation() const { return ControlRotation; }
    virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

    virtual bool IsLocalController() const { return false; }
    bool IsLocalPlayerController() const { return IsPlayerController() && IsLocalController(); }
    virtual bool IsPlayerController() const { return false; }

protected:
    virtual void OnPossess(APawn* InPawn);
    virtual void OnUnPossess();
    void Destroyed() override;

    FRotator ControlRotation = FRotator::ZeroRotator;

private:
    TWeakObjectPtr<APawn> Pawn;
};
