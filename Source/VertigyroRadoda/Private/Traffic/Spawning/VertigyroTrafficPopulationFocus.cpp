#include "Traffic/VertigyroTrafficSystemActor.h"

#include "World/GameFramework/Pawn.h"
#include "World/GameplayStatics.h"

FVector AVertigyroTrafficSystemActor::GetPopulationFocusPoint() const
{
    // Whichever pawn the player possesses: the helicopter or the pilot on foot.
    if (const APawn* const Pawn = GetWorld() ? UGameplayStatics::GetPlayerPawn(this, 0) : nullptr)
    {
        return Pawn->GetActorLocation();
    }
    return GetActorLocation();
}
