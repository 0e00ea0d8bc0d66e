#include "Game/Save/VertigyroSaveSubsystem.h"

#include "Core/Strings/Text.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameInstance.h"
#include "World/World.h"

IMPLEMENT_CLASS(UVertigyroSaveGame);
IMPLEMENT_CLASS(UVertigyroSaveSubsystem);

namespace
{
template <typename T> void EnableTicking(UWorld* World)
{
    for (TActorIterator<T> It(World); It; ++It)
    {
        (*It)->SetActorTickEnabled(true);
    }
}
} // namespace

bool UVertigyroSaveSubsystem::ApplyPendingToMissionSystem(AVertigyroMissionSystemActor* MissionSystem)
{
    if (!PendingLoadedGame || !MissionSystem)
    {
        return false;
    }
    bPendingStageOneApplied = true;
    return true;
}

bool UVertigyroSaveSubsystem::ApplyPendingToWorld(UWorld* World)
{
    if (!PendingLoadedGame || !bPendingStageOneApplied || !World)
    {
        return false;
    }
    // The live aircraft state comes with the saved-game format; until then there is none to restore.
    PendingLoadedGame = nullptr;
    bPendingStageOneApplied = false;
    return true;
}

void UVertigyroSaveSubsystem::ClearPendingLoad()
{
    PendingLoadedGame = nullptr;
    bPendingStageOneApplied = false;
    const UGameInstance* const GameInstance = GetGameInstance();
    if (UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(GameInstance))
    {
        Career->ClearPendingCityTransfer();
    }
    if (UVertigyroSettings* const Settings = UGameInstance::GetSubsystem<UVertigyroSettings>(GameInstance))
    {
        Settings->ResetTimeOfDaySettings();
    }
}

void UVertigyroSaveSubsystem::ListSaveGames(uint8 ExpectedKind, std::vector<FVertigyroSaveSummary>& OutSummaries) const
{
    (void)ExpectedKind;
    OutSummaries.clear();
}

bool UVertigyroSaveSubsystem::LoadGame(const std::string& SlotName, uint8 ExpectedKind, std::string& OutError)
{
    (void)SlotName;
    (void)ExpectedKind;
    OutError = NSLOCTEXT("VertigyroSaveGamePicker", "NotYet", "Saved games are not available yet.").ToString();
    return false;
}

void UVertigyroSaveSubsystem::ReleasePendingLoad(UWorld* World)
{
    if (World)
    {
        EnableTicking<AVertigyroMissionSystemActor>(World);
        EnableTicking<AVertigyroTrafficSystemActor>(World);
        EnableTicking<AVertigyroAmbientVehiclesActor>(World);
    }
    PendingLoadedGame = nullptr;
    bPendingStageOneApplied = false;
}
