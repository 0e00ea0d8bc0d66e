#pragma once

#include "Core/CoreTypes.h"
#include "Missions/Director/VertigyroCareerCityParams.h"
#include "Object/WeakObjectPtr.h"
#include "Profile/Career/VertigyroCareerRecords.h"
#include "Profile/Save/VertigyroSaveNames.h"
#include "Profile/Save/VertigyroSaveSummary.h"
#include "World/Subsystems/GameInstanceSubsystem.h"

#include <functional>
#include <string>
#include <vector>

class AVertigyroHelicopterPawn;
class AVertigyroMissionSystemActor;
class UClass;
class UObject;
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

    // Through the object's world and game instance; null when either is missing.
    static UVertigyroSaveSubsystem* Get(const UObject* WorldContextObject);
    // "Career - <city>" or "User - <city file>" for the session, "Saved Game" without one.
    static std::string GetCurrentGameLabel(const UObject* WorldContextObject);

    // Stage one, before anything ticks: the career city record, balance, session seconds and career
    // values, and with a live world the mission, traffic and ambient actors held still. False
    // without a pending game or mission system. (VertigyroSaveRestore.cpp)
    bool ApplyPendingToMissionSystem(AVertigyroMissionSystemActor* MissionSystem);
    // Stage two, once the city stands: every record is checked by its owner first, and a refusal
    // puts stage one back and leaves the fresh city running. Then the time of day, the player's
    // helicopter, the parked ones, the demolished buildings and the live records. False without a
    // pending game whose first stage ran, or when anything was left out; the pending game is
    // forgotten, except while its helicopter is not there yet.
    bool ApplyPendingToWorld(UWorld* World);
    // Stands in for a parked helicopter's deferred spawn when set (tests refuse one with it).
    std::function<AVertigyroHelicopterPawn*(UWorld& World, UClass* Class)> SpawnParkedHelicopterOverride;
    // The game's own deferred spawn of a parked helicopter: at the origin, whatever collides.
    static AVertigyroHelicopterPawn* SpawnParkedHelicopterDeferred(UWorld& World, UClass* Class);
    // The name rules; the save-name dialog, a floor below, reaches them in Profile.
    static std::string CleanDisplayName(const std::string& Name) { return VertigyroSaveNames::CleanDisplayName(Name); }
    static bool ValidateSaveName(const std::string& Name, std::string& OutError)
    {
        return VertigyroSaveNames::ValidateSaveName(Name, OutError);
    }

    // Before a new career or user game: no pending game, no career transfer, the default time of day.
    void ClearPendingLoad();
    // The valid saved games of a kind (0 any, 1 career, 2 user), newest first, equal times by name;
    // unreadable or foreign files are left out without a word.
    void ListSaveGames(uint8 ExpectedKind, std::vector<FVertigyroSaveSummary>& OutSummaries) const;
    // Starts the slot's city and makes its game the pending one; false with the reason shown to the
    // player. The session changes only once the save is read and valid.
    bool LoadGame(const std::string& SlotName, uint8 ExpectedKind, std::string& OutError);

    // Capture the live game and write it: under the player's name, or to the fixed quick or exit
    // slot of the game's kind. False with the reason shown to the player.
    bool SaveGameNamed(const UObject* WorldContextObject, const std::string& Name, std::string& OutError);
    bool QuickSave(const UObject* WorldContextObject, std::string& OutError);
    bool ExitSave(const UObject* WorldContextObject, std::string& OutError);
    // The live game as a save named DisplayName; null with the reason when it cannot be taken.
    UVertigyroSaveGame* CaptureSaveGame(const UObject* WorldContextObject, const std::string& DisplayName,
                                        std::string& OutError);
    // Writes a filled save to a slot; an earlier file of the slot stays whole when the write fails.
    static bool WriteSaveGame(UVertigyroSaveGame* Save, const std::string& SlotName, std::string& OutError);

    // Gives up on the pending game: the mission, traffic and ambient actors tick again and the
    // game is forgotten, so a failed restore never leaves the city frozen.
    void ReleasePendingLoad(UWorld* World);

private:
    // What stage one replaced, put back when stage two refuses the save.
    struct FStageOneBackup
    {
        TWeakObjectPtr<AVertigyroMissionSystemActor> Missions;
        FVertigyroCareerCityParams CityRecord;
        int32 Points = 0;
        int32 Money = 0;
        float ElapsedSeconds = 0.0f;
        bool bHasCareer = false;
        int32 OwnedHelicopterMask = 0;
        std::vector<int32> HelicopterDepreciation;
        std::vector<FVertigyroCareerLogEntry> CareerLog;
        bool bCareerOpen = false;
    };
    FStageOneBackup StageOneBackup;

    void ForgetPendingLoad();
    void PutBackStageOne();
    // Empty when every record stage two would apply passes its owner's check; else the record and
    // the reason.
    std::string CheckPendingRecords(UWorld& World, AVertigyroHelicopterPawn& Helicopter) const;
    bool CaptureAndWrite(const UObject* WorldContextObject, const char* DisplayName,
                         std::string (*SlotForKind)(EVertigyroSessionKind), std::string& OutError);
};
