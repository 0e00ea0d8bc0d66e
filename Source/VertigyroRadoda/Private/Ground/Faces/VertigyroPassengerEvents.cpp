/*
 * Finds the passenger event subsystem through an object's world, giving null at the first link
 * that is missing.
 */
#include "Ground/Faces/VertigyroPassengerEvents.h"

#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroPassengerEvents);

UVertigyroPassengerEvents* UVertigyroPassengerEvents::Get(const UObject* WorldContextObject)
{
    const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVertigyroPassengerEvents>() : nullptr;
}
