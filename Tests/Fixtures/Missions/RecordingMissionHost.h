#pragma once

#include "Core/CoreTypes.h"
#include "Missions/Director/VertigyroMissionHost.h"
#include "Missions/Director/VertigyroMissionMessage.h"

#include <deque>
#include <string>
#include <vector>

class FVertigyroMissionDirector;

// A mission host for tests. It logs every call with its arguments ("QueueSound(96, 150)") and
// answers from a script: per-tile building codes, sizes and roof heights, the player's tiles and
// flags, and for each vehicle and person call a queue of answers used up in order, then the
// default. In quiet mode it only counts calls, for benchmarks.
class FRecordingMissionHost : public IVertigyroMissionHost
{
public:
    struct FAnswer
    {
        bool bResult = false;
        int32 X = 0; // the out tile, where the call has one
        int32 Y = 0;
    };
    struct FScriptedCall
    {
        std::deque<FAnswer> Queue;
        FAnswer Default;
        FAnswer Next();
    };

    // Debris draws of DemolishBuilding come from this director, as the actor's do.
    FVertigyroMissionDirector* Director = nullptr;
    bool bQuiet = false;

    // ---- Script ----
    // By tile x + y * 128; tiles outside the grid have code 0, size 1 and no roof.
    std::vector<uint8> BuildingCodes = std::vector<uint8>(128 * 128, 0);
    std::vector<int32> BuildingSizes = std::vector<int32>(128 * 128, 1);
    std::vector<int32> RoofHeights = std::vector<int32>(128 * 128, 0);
    FAnswer ViewTile{false, 64, 64};
    FAnswer PawnTile{false, 64, 64};
    bool bPlayerOnFoot = false;
    bool bHangarMenuOpen = false;
    FScriptedCall PlaneCrash, TrainCrash, BoatRescue, TrainRescue, RobberCar, JamVehicle, CarFireVehicle;
    FScriptedCall EventPerson;
    // FindFreeTileNear and FindRiotCentre echo their tile unless a queued answer says otherwise.
    FScriptedCall FreeTile{{}, {true, -1, -1}};
    FScriptedCall RiotCentre{{}, {false, -1, -1}};

    // ---- Record ----
    std::vector<std::string> Calls;
    std::vector<FVertigyroMissionMessage> Messages;
    std::vector<int32> DebrisPiecesShed; // per demolition that demolished something
    int64 CallCount = 0;

    void SetBuilding(int32 X, int32 Y, uint8 Code, int32 Size = 1, int32 RoofHeight = 0);
    void ClearLog();

    uint8 GetTileBuildingCode(int32 X, int32 Y) override;
    int32 GetBuildingSize(int32 X, int32 Y) override;
    int32 GetRoofHeight(int32 X, int32 Y) override;
    bool GetPlayerViewTile(int32& OutX, int32& OutY) override;
    bool GetPlayerPawnTile(int32& OutX, int32& OutY) override;
    bool IsPlayerOnFoot() override;
    bool IsHangarMenuOpen() override;
    void OnBuildingFireStarted(int32 X, int32 Y, int32 EventId) override;
    bool StartPlaneCrash(int32 EventId) override;
    bool StartTrainCrash(int32 EventId) override;
    bool StartBoatRescue(int32 EventId, int32 RescueTime, int32 X, int32 Y, int32& OutX, int32& OutY) override;
    bool StartTrainRescue(int32 EventId, int32 RescueTime, int32& OutX, int32& OutY) override;
    bool SpawnRobberCar(int32 EventId, int32 X, int32 Y, int32 Value) override;
    bool ClaimJamVehicle(int32 EventId, int32& OutX, int32& OutY) override;
    void ReleaseEventVehicles(int32 EventId) override;
    bool PickCarFireVehicle(int32 EventId, int32& OutX, int32& OutY) override;
    bool FindFreeTileNear(int32 X, int32 Y, int32& OutX, int32& OutY) override;
    bool SpawnEventPerson(int32 Role, int32 BehaviorClass, int32 X, int32 Y, int32 EventId) override;
    bool FindRiotCentre(int32 EventId, int32& InOutX, int32& InOutY) override;
    void ReservedHook() override;
    void OnFlameAdded(const FVertigyroMissionFlame& Flame, int32 FlameIndex) override;
    void OnFlameRemoved(int32 FlameIndex) override;
    void OnFlameClimbed(const FVertigyroMissionFlame& Flame, int32 FlameIndex) override;
    void DemolishBuilding(int32 X, int32 Y, int32 BuildingSize) override;
    void OnFlamePulse(const FVertigyroMissionFlame& Flame, int32 EventId) override;
    void PostMessage(const FVertigyroMissionMessage& Message) override;
    void QueueSound(int32 Slot, int32 Unused) override;
    void PlaySound(int32 Slot) override;

private:
    // Counts the call; formats it only when not quiet, so that benchmarks measure the director.
    template <typename... ArgumentTypes> void Log(const char* Format, ArgumentTypes... Arguments)
    {
        ++CallCount;
        if (!bQuiet)
        {
            LogLine(Format, Arguments...);
        }
    }
    void LogLine(const char* Format, ...);
};
