/*
 * Keeps the link between a controller and its pawn consistent on both sides. Possess checks its
 * arguments and OnPossess swaps the links, releasing the old pawn and the pawn's old controller
 * first. Without a pawn, the view point comes from the controller itself.
 */
#include "World/GameFramework/Controller.h"

#include "World/GameFramework/Pawn.h"

IMPLEMENT_CLASS(AController);

AController::AController()
{
    bHidden = true;
}

APawn* AController::GetPawn() const
{
    return Pawn.Get();
}

void AController::Possess(APawn* InPawn)
{
    if (!IsValid(InPawn) || IsActorBeingDestroyed())
    {
        return;
    }
    OnPossess(InPawn);
}

void AController::OnPossess(APawn* InPawn)
{
    // Possessing the same pawn again changes nothing, so the control rotation is kept.
    if (GetPawn() == InPawn)
    {
        return;
    }
    if (GetPawn())
    {
        UnPossess();
    }
    // The other controller must let go before the links are set, or two controllers would hold the
    // same pawn.
    if (AController* Previous = InPawn->GetController(); Previous && Previous != this)
    {
        Previous->UnPossess();
    }
    Pawn = InPawn;
    InPawn->PossessedBy(this);
    // The control rotation starts out facing the way the pawn faces.
    SetControlRotation(InPawn->GetActorRotation());
}

void AController::UnPossess()
{
    OnUnPossess();
}

void AController::OnUnPossess()
{
    APawn* Current = GetPawn();
    // Cleared first, so GetPawn is already null while the pawn handles UnPossessed. The check
    // below leaves alone a pawn that now belongs to another controller.
    Pawn.Reset();
    if (Current && Current->GetController() == this)
    {
        Current->UnPossessed();
    }
}

void AController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    if (const APawn* Current = GetPawn())
    {
        Current->GetActorEyesViewPoint(OutLocation, OutRotation);
        return;
    }
    OutLocation = GetActorLocation();
    OutRotation = GetControlRotation();
}

void AController::Destroyed()
{
    // Releases the pawn before the base class runs, so it is not left pointing at a destroyed
    // controller.
    if (GetPawn())
    {
        UnPossess();
    }
    Super::Destroyed();
}
