#pragma once

#include "Traffic/VertigyroTrafficSystemActor.h"

#include <string>
#include <vector>

class UWorld;

// A traffic system whose answers to the helicopter's requests (the carried person, the station
// units) are set by the test, and which notes each request. Pedestrians it spawns are plain ground
// agents that need no original meshes.
class AScriptedServiceTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(AScriptedServiceTraffic, AVertigyroTrafficSystemActor)

public:
    AVertigyroGroundAgent* CarriedAnswer = nullptr;
    int32 DispatchAnswer = 4;
    bool bReleaseAnswer = true;
    int32 ReleaseAllAnswer = 0;
    mutable std::vector<std::string> Calls;

    AVertigyroGroundAgent* FindAgentCarriedBy(const AActor* Carrier, int32 EventId,
                                              EVertigyroMissionPassengerKind Kind) const override;
    int32 DispatchStationUnit(uint8 Kind, int32 TileX, int32 TileY, bool bChase) override;
    bool ReleaseUnitAtTile(uint8 Kind, int32 TileX, int32 TileY) override;
    int32 ReleaseAllStationUnits() override;
};

// Without a city: the requests only.
AScriptedServiceTraffic* SpawnScriptedServiceTraffic(UWorld* World);
