// The player controller's saves from the in-city menu and the console, and the way back to the
// front end. What went wrong is the save service's own text, shown as it is.
#include "Game/VertigyroPlayerController.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Logging/LogMacros.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroMapPaths.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "World/ExecFunctions.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroSaveFlows, Log, All);

namespace
{
const TAutoExecFunction<AVertigyroPlayerController, std::optional<std::string>>
    SaveGame("VyrSaveGame", &AVertigyroPlayerController::VyrSaveGame,
             "Saves the game under the name given (in double quotes when it has spaces), or to the quick-save "
             "slot without one. The outcome goes to the log.");

// The save service gives no text of its own.
const char* const SaveFailedText = "The game could not be saved.";

// An empty text covers two cases: the service failed without giving a reason, or there was no
// service to ask.
FText SaveFailureText(const std::string& Error)
{
    return FText::FromString(Error.empty() ? std::string(SaveFailedText) : Error);
}
} // namespace

// With no save service the call is skipped and Error stays empty, so the player gets the general
// failure text instead of silence.
void AVertigyroPlayerController::QuickSaveFromMenu()
{
    UVertigyroSaveSubsystem* const Save = UVertigyroSaveSubsystem::Get(this);
    std::string Error;
    if (Save && Save->QuickSave(this, Error))
    {
        ShowMessageScreen(NSLOCTEXT("VertigyroPlayerController", "QuickGameSaved", "Quick save updated!"));
        return;
    }
    ShowMessageScreen(SaveFailureText(Error));
}

// Works like the quick save, with the typed name handed on unchanged; judging the name is left to
// the save service.
void AVertigyroPlayerController::OnSaveNameAccepted(const std::string& Name)
{
    UVertigyroSaveSubsystem* const Save = UVertigyroSaveSubsystem::Get(this);
    std::string Error;
    if (Save && Save->SaveGameNamed(this, Name, Error))
    {
        ShowMessageScreen(NSLOCTEXT("VertigyroPlayerController", "GameSavedAs", "Game saved!"));
        return;
    }
    ShowMessageScreen(SaveFailureText(Error));
}

// The city is left only after ExitSave has succeeded. On a failure the player stays in the city
// with a message, so unsaved play is not thrown away.
void AVertigyroPlayerController::SaveAndLeaveCity()
{
    UVertigyroSaveSubsystem* const Save = UVertigyroSaveSubsystem::Get(this);
    if (!Save)
    {
        ShowMessageScreen(
            NSLOCTEXT("VertigyroPlayerController", "SaveUnavailable", "The saved-game service is unavailable."));
        return;
    }
    std::string Error;
    if (!Save->ExitSave(this, Error))
    {
        ShowMessageScreen(SaveFailureText(Error));
        return;
    }
    LeaveCity();
}

// Saves nothing itself; SaveAndLeaveCity calls it once the save is done.
void AVertigyroPlayerController::LeaveCity()
{
    const UWorld* const World = GetWorld();
    if (UVertigyroSessionSubsystem* const Session =
            World ? UVertigyroSessionSubsystem::Get(World->GetGameInstance()) : nullptr)
    {
        // The session belongs to the game instance and survives the travel, so it is emptied here.
        // Otherwise the front end would still find the kind and city file of the game just left.
        Session->ResetSession();
    }
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->StopRadioAudio();
        Audio->StopMusic();
    }
    CloseSettingsMenu();
    // Travel comes last, after the session, the sound and the menu have been dealt with while this
    // world is still the current one.
    UGameplayStatics::OpenLevel(this, VertigyroMapPaths::MainMenu, true);
}

// The console's way to save: the result goes to the log and no message screen opens.
void AVertigyroPlayerController::VyrSaveGame(std::optional<std::string> Name)
{
    UVertigyroSaveSubsystem* const Save = UVertigyroSaveSubsystem::Get(this);
    if (!Save)
    {
        return;
    }
    std::string Error;
    // An empty name counts as no name. A name such as "Harbour" goes to SaveGameNamed, while "" or
    // a missing argument goes to the quick save.
    const bool bNamed = Name && !Name->empty();
    const bool bSaved = bNamed ? Save->SaveGameNamed(this, *Name, Error) : Save->QuickSave(this, Error);
    if (bSaved)
    {
        UE_LOG(LogVertigyroSaveFlows, Display, "VyrSaveGame: saved%s%s", bNamed ? " as " : " to the quick save",
               bNamed ? Name->c_str() : "");
    }
    else
    {
        UE_LOG(LogVertigyroSaveFlows, Warning, "VyrSaveGame: %s", Error.c_str());
    }
}
