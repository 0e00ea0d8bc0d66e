// Passengers, medevac patients and rescued people the helicopter carries for the missions.
#include "Missions/VertigyroMissionSystemActor.h"

void AVertigyroMissionSystemActor::TickTransportPassengers(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroMissionSystemActor::TickRescuePassengers(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroMissionSystemActor::TickMedevacHandoffs(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

void AVertigyroMissionSystemActor::ClearMedevacHandoffs() {}

bool AVertigyroMissionSystemActor::HasPendingMedevac(const AActor* Helicopter) const
{
    return (void)Helicopter, false;
}

bool AVertigyroMissionSystemActor::TryCompleteRescue(AVertigyroGroundAgent* Person)
{
    return (void)Person, false;
}

bool AVertigyroMissionSystemActor::TryBoardPassenger(AVertigyroGroundAgent* Person)
{
    return (void)Person, false;
}

bool AVertigyroMissionSystemActor::TryDropOffPassenger(AVertigyroGroundAgent* Person)
{
    return (void)Person, false;
}

bool AVertigyroMissionSystemActor::GetGroundInfoAt(const FVector& WorldLocation, int32 Kind) const
{
    return (void)WorldLocation, (void)Kind, false;
}
