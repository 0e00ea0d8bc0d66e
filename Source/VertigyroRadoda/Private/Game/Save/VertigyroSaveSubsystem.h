#pragma once

#include "World/GameInstanceSubsystem.h"

class AVertigyroMissionSystemActor;
class UVertigyroSaveGame;
class UWorld;

// Holds the game loaded in the front end until the city map has taken it over, in two stages:
// the mission part when play begins, the world part once the city stands.
class UVertigyroSaveSubsystem : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVertigyroSaveSubsystem, UGameInstanceSubsystem)

public:
    UVertigyroSaveGame* PendingLoadedGame = nullptr;
    bool bPendingStageOneApplied = false;

    // Stage one; false without a pending game.
    bool ApplyPendingToMissionSystem(AVertigyroMissionSystemActor* MissionSystem);
    // Stage two; false without a pending game whose first stage ran.
    bool ApplyPendingToWorld(UWorld* World);
    // Gives up on the pending game: the mission, traffic and ambient actors tick again and the
    // game is forgotten, so a failed restore never leaves the city frozen.
    void ReleasePendingLoad(UWorld* World);
};
