// Vehicles and persons the missions claim for their events.
#include "Traffic/VertigyroTrafficSystemActor.h"

bool AVertigyroTrafficSystemActor::PickVehicleForEvent(int32 EventId, int32& OutTileX, int32& OutTileY)
{
    (void)EventId, (void)OutTileX, (void)OutTileY;
    return false;
}

bool AVertigyroTrafficSystemActor::ClaimRandomVehicleForEvent(int32 EventId, int32& OutTileX, int32& OutTileY)
{
    (void)EventId, (void)OutTileX, (void)OutTileY;
    return false;
}

void AVertigyroTrafficSystemActor::ReleaseEventVehicleClaims(int32 EventId)
{
    (void)EventId;
}

int32 AVertigyroTrafficSystemActor::DespawnEventAgents(int32 EventId)
{
    (void)EventId;
    return 0;
}

AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindAgentCarriedBy(const AActor* Carrier, int32 EventId,
                                                                        EVertigyroMissionPassengerKind Kind) const
{
    (void)Carrier, (void)EventId, (void)Kind;
    return nullptr;
}
