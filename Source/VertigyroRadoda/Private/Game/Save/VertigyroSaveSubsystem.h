#pragma once

#include "Core/CoreTypes.h"
#include "Profile/Save/VertigyroSaveNames.h"
#include "Profile/Save/VertigyroSaveSummary.h"
#include "World/GameInstanceSubsystem.h"

#include <string>
#include <vector>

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
    // The name rules; the save-name dialog, a floor below, reaches them in Profile.
    static std::string CleanDisplayName(const std::string& Name) { return VertigyroSaveNames::CleanDisplayName(Name); }
    static bool ValidateSaveName(const std::string& Name, std::string& OutError)
    {
        return VertigyroSaveNames::ValidateSaveName(Name, OutError);
    }

    // Before a new career or user game: no pending game, no career transfer, the default time of day.
    void ClearPendingLoad();
    // Saved games of a kind (0 any, 1 career, 2 user), newest first. The saved-game format does not
    // exist yet, so there are none.
    void ListSaveGames(uint8 ExpectedKind, std::vector<FVertigyroSaveSummary>& OutSummaries) const;
    // Makes the slot's game the pending one; false with the reason shown to the player.
    bool LoadGame(const std::string& SlotName, uint8 ExpectedKind, std::string& OutError);

    // Gives up on the pending game: the mission, traffic and ambient actors tick again and the
    // game is forgotten, so a failed restore never leaves the city frozen.
    void ReleasePendingLoad(UWorld* World);
};
