#pragma once

#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "World/GameFramework/GameModeBase.h"

#include <string>

class AVertigyroHangar;
class AVertigyroMissionSystemActor;
class AVertigyroTrafficSystemActor;
class UWorld;
struct FVector;

// Hands every city actor of the world the session's city file (empty unless the session plays a
// career or user city), so a city rebuilds from it in its BeginPlay.
void PushSessionCityFile(UWorld* World);

// Game mode of the city map /Game/CityRender: keeps the world hidden behind the loading screen
// while it makes sure the traffic system, mission system and hangar exist and starts the chosen
// session; one frame later puts the helicopters on their pads and the pilot beside the first,
// finishes a pending restore and the career transfer, snaps the camera and shows the city.
class AVertigyroGameMode : public AGameModeBase
{
    DECLARE_CLASS(AVertigyroGameMode, AGameModeBase)

public:
    AVertigyroGameMode();

    bool bSpawnTrafficSystem = true;
    bool bSpawnMissionSystem = true;
    TSubclassOf<AVertigyroMissionSystemActor> MissionSystemClass;
    TSubclassOf<AVertigyroTrafficSystemActor> TrafficSystemClass;
    bool bSpawnHangar = true;
    TSubclassOf<AVertigyroHangar> HangarClass;

    // What the city start has to tell the player (a restore that failed); empty when all went well.
    std::string CityStartMessage;

    // Before any actor begins: the city actors learn the session's city.
    void StartPlay() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

    // The city-ready step, run once on the frame after BeginPlay.
    void OnCityReady();
    void FinishCityStart();
    void SpawnOrFindHangar(AVertigyroTrafficSystemActor* TrafficSystem, const FVector& Location);
    // True when stage two of a pending restore ran and succeeded.
    bool ApplyPendingStartState(UWorld* World);
    // The remembered mission system while it lives, else the world's first (then remembered).
    AVertigyroMissionSystemActor* GetMissionSystem();

    // Section: console commands for testing missions (VertigyroGameModeCommands.cpp)
    void VyrArsonFirebomb(int32 Count, bool bBurnOutNow);
    void VyrCityJobs(int32 CareerCityIndex);
    void VyrFreeRoam(int32 CareerCityIndex);
    void VyrLoadMission(int32 MissionIndex, int32 CareerCityIndex);
    void VyrMainMenu();
    void VyrStartRiot();

private:
    void ScheduleForNextTick(void (AVertigyroGameMode::*Method)());
    // Only the switch this game mode made is undone.
    bool bDisabledWorldRendering = false;
    TWeakObjectPtr<AVertigyroMissionSystemActor> MissionSystem;
};
