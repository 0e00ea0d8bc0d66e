// The helicopter's passenger list.
#include "Flight/VertigyroHelicopterPawn.h"

// The arguments are ignored and no slot is touched, so RemovePassenger, which forwards here, also
// returns 0.
int32 AVertigyroHelicopterPawn::RemoveMissionPassengersInternal(int32 Count, int32 EventId,
                                                                EVertigyroMissionPassengerKind Kind, AActor* Person)
{
    (void)Count, (void)EventId, (void)Kind, (void)Person;
    return 0;
}
