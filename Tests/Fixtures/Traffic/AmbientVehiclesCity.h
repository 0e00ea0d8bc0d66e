#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"
#include "Missions/VertigyroMissionSystemActor.h"

#include "Fixtures/Cities/MissionSystemCity.h"

#include <set>
#include <string>
#include <vector>

class AVertigyroAmbientVehiclesActor;

// A mission system whose host reports the player tile the test sets and that writes down what
// the ambient vehicles tell it, one line a call, answering event starts and free tiles as told.
class ARecordingAmbientMissions : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(ARecordingAmbientMissions, AVertigyroMissionSystemActor)

public:
    bool bHasPlayerTile = true;
    FIntPoint PlayerTile{64, 64};
    bool bTileFree = true;
    int32 NextEventId = 21;
    // The events the director runs, as the test says.
    std::set<int32> ActiveEvents;
    std::vector<std::string> Calls;

    bool GetPlayerPawnTile(int32& OutX, int32& OutY) override;
    void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward) override;
    void ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count, bool bNoReward) override;
    int32 CreateEvent(int32 X, int32 Y, int32 TypeFlags) override;
    void AddFireAtWorldPoint(const FVector& Location, int32 EventId) override;
    bool IsTileFreeForEvent(int32 X, int32 Y) override;
    void AddEventFlags(int32 EventId, int32 Flags) override;
    bool IsEventActive(int32 EventId) const override { return ActiveEvents.contains(EventId); }
    void RemoveMissionAgents(int32 EventId) override;
};

// The fixture city (or the given city file with the fixture's meshes) with the recording mission
// system, in play, and the ambient vehicles actor it spawned.
struct FAmbientVehiclesCity
{
    explicit FAmbientVehiclesCity(const FCityFileWriter* CityFile = nullptr);

    FMissionSystemCity City;
    ARecordingAmbientMissions* Missions = nullptr;
    AVertigyroAmbientVehiclesActor* Ambient = nullptr;
};
