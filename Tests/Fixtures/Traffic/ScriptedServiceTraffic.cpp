/*
 * Replaces the traffic system's service requests with scripted ones: each call adds a line to
 * Calls and returns the answer field the test has set, without running the base class version. The
 * spawn function makes such an actor without a city.
 */
#include "Fixtures/Traffic/ScriptedServiceTraffic.h"

#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/World.h"

IMPLEMENT_CLASS(AScriptedServiceTraffic);

AVertigyroGroundAgent* AScriptedServiceTraffic::FindAgentCarriedBy(const AActor* Carrier, int32 EventId,
                                                                   EVertigyroMissionPassengerKind Kind) const
{
    // A null Carrier is noted as "none". Calls is mutable so that this const method can still
    // write to it.
    Calls.push_back("carried by " + (Carrier ? Carrier->GetName() : std::string("none")) + " " +
                    std::to_string(EventId) + " " + std::to_string(static_cast<int32>(Kind)));
    return CarriedAnswer;
}

int32 AScriptedServiceTraffic::DispatchStationUnit(uint8 Kind, int32 TileX, int32 TileY, bool bChase)
{
    // The uint8 kind is printed as a number: kind 2 to (60, 36) with a chase gives "dispatch 2
    // 60,36 chase".
    Calls.push_back("dispatch " + std::to_string(Kind) + " " + std::to_string(TileX) + "," + std::to_string(TileY) +
                    (bChase ? " chase" : ""));
    return DispatchAnswer;
}

bool AScriptedServiceTraffic::ReleaseUnitAtTile(uint8 Kind, int32 TileX, int32 TileY)
{
    Calls.push_back("release " + std::to_string(Kind) + " " + std::to_string(TileX) + "," + std::to_string(TileY));
    return bReleaseAnswer;
}

int32 AScriptedServiceTraffic::ReleaseAllStationUnits()
{
    Calls.push_back("release all");
    return ReleaseAllAnswer;
}

AScriptedServiceTraffic* SpawnScriptedServiceTraffic(UWorld* World)
{
    AScriptedServiceTraffic* const Traffic = World->SpawnActor<AScriptedServiceTraffic>();
    Traffic->bUseActiveCityActor = false;
    Traffic->GroundAgentClass = AVertigyroGroundAgent::StaticClass();
    Traffic->bRequireOriginalPopulationMeshes = false;
    return Traffic;
}
