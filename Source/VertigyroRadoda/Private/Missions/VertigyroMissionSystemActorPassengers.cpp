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
