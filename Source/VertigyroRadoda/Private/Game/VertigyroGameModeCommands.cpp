// The city game mode's console commands for testing missions.
#include "Game/VertigyroGameMode.h"
#include "Game/VertigyroMapPaths.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Missions/Director/VertigyroMissionCatalogue.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "World/Components/SceneComponent.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// The mission system keeps at most 30 pending ignitions; more firebombs would only be dropped.
constexpr int32 MaxFirebombs = 30;
// Past the 60-second fuse, so every pending ignition runs out at once.
constexpr float BurnOutSeconds = 61.0f;
constexpr int32 RiotMissionFlags = 0x1000;

// The template arguments after the class repeat the bound method's parameter types in order, so a
// changed signature has to be changed here as well.
const TAutoExecFunction<AVertigyroGameMode, int32, bool>
    ArsonFirebomb("VyrArsonFirebomb", &AVertigyroGameMode::VyrArsonFirebomb,
                  "Firebombs the player's position Count times (1..30); with the flag the ignitions burn at once.");
const TAutoExecFunction<AVertigyroGameMode, int32> CityJobs("VyrCityJobs", &AVertigyroGameMode::VyrCityJobs,
                                                            "Starts city jobs for a career city at once.");
const TAutoExecFunction<AVertigyroGameMode, int32> FreeRoam("VyrFreeRoam", &AVertigyroGameMode::VyrFreeRoam,
                                                            "Starts free roam with a career city's parameters.");
const TAutoExecFunction<AVertigyroGameMode, int32, int32>
    LoadMission("VyrLoadMission", &AVertigyroGameMode::VyrLoadMission,
                "Starts one mission of a catalogue row with a career city's parameters.");
const TAutoExecFunction<AVertigyroGameMode> MainMenu("VyrMainMenu", &AVertigyroGameMode::VyrMainMenu,
                                                     "Forgets the session and opens the main menu.");
const TAutoExecFunction<AVertigyroGameMode> StartRiot("VyrStartRiot", &AVertigyroGameMode::VyrStartRiot,
                                                      "Starts a riot in the running session.");
} // namespace

// Drops the firebombs where the pawn of player 0 stands. Without a mission system or a pawn it
// does nothing.
void AVertigyroGameMode::VyrArsonFirebomb(int32 Count, bool bBurnOutNow)
{
    AVertigyroMissionSystemActor* const Missions = GetMissionSystem();
    const APawn* const Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    if (!Missions || !Pawn)
    {
        return;
    }
    // A pawn without a root component has no location to ask for, so the world origin stands in.
    // The point is read once and every repeat hits the same place.
    const FVector Point = Pawn->GetRootComponent() ? Pawn->GetActorLocation() : FVector::ZeroVector;
    // The count is clamped, not refused: 0 or -5 still throws one firebomb, and 100 throws 30.
    for (int32 I = 0, Repeats = std::clamp(Count, 1, MaxFirebombs); I < Repeats; ++I)
    {
        Missions->FirebombAtWorldPoint(Point);
        // Runs inside the loop, so each ignition's fuse is run down before the next firebomb
        // lands; 61 seconds in one tick is past the 60-second fuse.
        if (bBurnOutNow)
        {
            Missions->TickPendingIgnitions(BurnOutSeconds);
        }
    }
}

void AVertigyroGameMode::VyrCityJobs(int32 CareerCityIndex)
{
    if (AVertigyroMissionSystemActor* const Missions = GetMissionSystem())
    {
        Missions->StartCityJobs(CareerCityIndex, true);
    }
}

void AVertigyroGameMode::VyrFreeRoam(int32 CareerCityIndex)
{
    if (AVertigyroMissionSystemActor* const Missions = GetMissionSystem())
    {
        Missions->StartFreeRoam(CareerCityIndex);
    }
}

// MissionIndex counts catalogue rows from 0; an index outside the catalogue is ignored without a
// message.
void AVertigyroGameMode::VyrLoadMission(int32 MissionIndex, int32 CareerCityIndex)
{
    AVertigyroMissionSystemActor* const Missions = GetMissionSystem();
    const auto Catalogue = GetMissionCatalogue();
    // The sign is tested before the cast to an unsigned type. With 10 rows, 0 to 9 pass and 10
    // fails; an empty catalogue lets no index through.
    if (Missions && MissionIndex >= 0 && static_cast<std::size_t>(MissionIndex) < Catalogue.size())
    {
        // The order turns round here: the command takes the mission first, this call the city
        // first. Of the row, only its type flags are handed on.
        Missions->StartSingleMission(CareerCityIndex, Catalogue[static_cast<std::size_t>(MissionIndex)].TypeFlags);
    }
}

void AVertigyroGameMode::VyrMainMenu()
{
    // The mission system is not used further; its presence is the condition for leaving. Without
    // one the session is kept and no level opens.
    if (!GetMissionSystem())
    {
        return;
    }
    // A missing session subsystem skips only the reset; the menu level is still opened.
    if (UVertigyroSessionSubsystem* const Session =
            UGameInstance::GetSubsystem<UVertigyroSessionSubsystem>(UGameplayStatics::GetGameInstance(this)))
    {
        Session->ResetSession();
    }
    UGameplayStatics::OpenLevel(this, VertigyroMapPaths::MainMenu, true);
}

void AVertigyroGameMode::VyrStartRiot()
{
    if (AVertigyroMissionSystemActor* const Missions = GetMissionSystem())
    {
        Missions->StartMissionOfType(RiotMissionFlags);
    }
}
