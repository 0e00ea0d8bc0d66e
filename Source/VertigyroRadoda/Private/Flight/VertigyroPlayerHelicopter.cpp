/*
 * Picks the helicopter that belongs to the first player and puts helicopter lists in order, using
 * the same case-insensitive name comparison for both.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Core/Strings/CaseRules.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>

AVertigyroHelicopterPawn* FindPlayerHelicopter(const UObject* WorldContextObject)
{
    UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    const APlayerController* const Player = World->GetFirstPlayerController();
    if (APawn* const Pawn = Player ? Player->GetPawn() : nullptr)
    {
        if (AVertigyroHelicopterPawn* const Helicopter = Cast<AVertigyroHelicopterPawn>(Pawn))
        {
            return Helicopter;
        }
        // A pawn that is not itself a helicopter may be owned by one; that owner is accepted
        // unless it is already being destroyed.
        AVertigyroHelicopterPawn* const Left = Pawn->GetOwner<AVertigyroHelicopterPawn>();
        if (Left && !Left->IsActorBeingDestroyed())
        {
            return Left;
        }
    }
    // With no helicopter tied to the pawn, the lowest name wins whatever the iteration order:
    // "Heli_B" visited before "heli_a" still yields "heli_a".
    AVertigyroHelicopterPawn* First = nullptr;
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        if (!First || CompareIgnoreCase((*It)->GetName(), First->GetName()) < 0)
        {
            First = *It;
        }
    }
    return First;
}

void SortHelicoptersByName(std::vector<AVertigyroHelicopterPawn*>& Helicopters)
{
    if (Helicopters.size() < 2)
    {
        return;
    }
    // Each entry must be non-null, because the comparison reads its name.
    std::sort(Helicopters.begin(), Helicopters.end(),
              [](const AVertigyroHelicopterPawn* A, const AVertigyroHelicopterPawn* B)
              { return CompareIgnoreCase(A->GetName(), B->GetName()) < 0; });
}
