// What the front end's pages and console commands do with the player's choice.
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Game/MainMenu/VertigyroMainMenuGameMode.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "World/Engine.h"
#include "World/ExecFunctions.h"
#include "World/GameInstance.h"
#include "World/World.h"

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroFrontEnd, Log, All);

namespace
{
// These commands bypass the pages: they call the session or save subsystem directly and travel
// without the checks and messages that the page handlers add.
const TAutoExecFunction<AVertigyroMainMenuGameMode, std::string>
    LoadGame("VyrLoadGame", &AVertigyroMainMenuGameMode::VyrLoadGame,
             "Loads the saved game of a slot, of any kind, and opens its city; a failure does nothing.");
const TAutoExecFunction<AVertigyroMainMenuGameMode, int32>
    NewCareer("VyrNewCareer", &AVertigyroMainMenuGameMode::VyrNewCareer,
              "Starts a new career in career city 0..29 (clamped) without checking that its file exists.");
const TAutoExecFunction<AVertigyroMainMenuGameMode, int32>
    NewUserGame("VyrNewUserGame", &AVertigyroMainMenuGameMode::VyrNewUserGame,
                "Starts a user game on the city file at that place in the list of New User Game.");

// Takes null because the subsystem lookup gives null without a world. Called wherever a new game
// is begun, so that a load still pending does not carry over into it.
void ClearPendingLoad(UVertigyroSaveSubsystem* Save)
{
    if (Save)
    {
        Save->ClearPendingLoad();
    }
}
} // namespace

// Clears bMessageOpensCity, so by default OK leads to the main menu. A caller that wants OK to
// open the city must set the flag after this call.
void AVertigyroMainMenuGameMode::ShowMessage(const FText& Text)
{
    MessageText = Text;
    bMessageOpensCity = false;
    SetFrontEndScreen(EVertigyroFrontEndScreen::Message);
}

void AVertigyroMainMenuGameMode::AnswerMessage()
{
    if (bMessageOpensCity)
    {
        bMessageOpensCity = false;
        TravelToCity();
        return;
    }
    ReturnToMainMenu();
}

// The message's OK goes through ReturnToMainMenu, which shows the menu without looking for the
// install again, so the player is not held in the message.
void AVertigyroMainMenuGameMode::ShowOpeningMainMenu()
{
    // Every city needs the install, so the player learns where it goes before choosing one.
    if (FindOriginalGameRoot().empty())
    {
        ShowMessage(MakeMissingOriginalGameDataText());
        return;
    }
    SetFrontEndScreen(EVertigyroFrontEndScreen::MainMenu);
}

// Expects the session to be filled in already, since travelling reads the chosen game from there.
// It either travels now or shows a warning whose OK travels through AnswerMessage.
void AVertigyroMainMenuGameMode::TravelToCityAfterArtCheck()
{
    const std::string Root = FindOriginalGameRoot();
    const std::vector<std::string> Missing = ListMissingOriginalGameArtFolders(Root);
    if (Missing.empty())
    {
        TravelToCity();
        return;
    }
    // A saved game may name its city even when no install is left; the folders belong in the default.
    const std::string Shown = Root.empty() ? GetDefaultOriginalGameFolder() : Root;
    // Joined for the message, with the separator only between names: folders A and B become "A,
    // B". The log gets one line for each.
    std::string Names;
    for (const std::string& Folder : Missing)
    {
        UE_LOG(LogVertigyroFrontEnd, Warning, "The original game folder '%s' is missing from '%s'.", Folder.c_str(),
               Shown.c_str());
        Names += (Names.empty() ? "" : ", ") + Folder;
    }
    // Without them a city is plain shapes on a bare sky, which looks like a fault of the game.
    ShowMessage(FText::Format(NSLOCTEXT("VertigyroMainMenuGameMode", "MissingArtFolders",
                                        "These folders of the original game files are missing from\n{0}:\n{1}"
                                        "\n\nThe city opens without them."),
                              FText::AsCultureInvariant(Shown), FText::AsCultureInvariant(Names)));
    // Must follow ShowMessage, which has just cleared it; set earlier, OK would lead to the main
    // menu instead of the city.
    bMessageOpensCity = true;
}

// Reads the whole file only to learn whether it can be read; the parsed city is dropped. On
// refusal the reader's own error text goes into the message, and callers simply stop.
bool AVertigyroMainMenuGameMode::CheckCityFileReadable(std::string CityFilePath)
{
    FCityFileData City;
    std::string Error;
    if (FCityFileData::Read(CityFilePath, City, Error))
    {
        return true;
    }
    // A city the reader refuses would start the player in an empty world.
    if (UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>())
    {
        Session->ResetSession();
    }
    ShowMessage(FText::Format(NSLOCTEXT("VertigyroMainMenuGameMode", "UnreadableCity", "Cannot open {0}.\n\n{1}"),
                              FText::FromString(FPaths::GetCleanFilename(CityFilePath)), FText::FromString(Error)));
    return false;
}

// Rows 0 and 2 begin a new game and so clear a pending load first. Rows 1 and 3 share one picker
// page and differ only in SavedGamePickerKind, which is set before the page is shown and which
// OnSavedGameChosen later passes to LoadGame. Other rows do nothing.
void AVertigyroMainMenuGameMode::OnMainMenuChoice(int32 Row)
{
    switch (Row)
    {
    case 0:
        ClearPendingLoad(GetGameInstanceSubsystem<UVertigyroSaveSubsystem>());
        SetFrontEndScreen(EVertigyroFrontEndScreen::CareerSelect);
        break;
    case 1:
        SavedGamePickerKind = static_cast<uint8>(EVertigyroSessionKind::Career);
        SetFrontEndScreen(EVertigyroFrontEndScreen::SavedGamePicker);
        break;
    case 2:
        ClearPendingLoad(GetGameInstanceSubsystem<UVertigyroSaveSubsystem>());
        SetFrontEndScreen(EVertigyroFrontEndScreen::UserCityPicker);
        break;
    case 3:
        SavedGamePickerKind = static_cast<uint8>(EVertigyroSessionKind::User);
        SetFrontEndScreen(EVertigyroFrontEndScreen::SavedGamePicker);
        break;
    case 4:
    {
        const UWorld* const World = GetWorld();
        // Exit is requested only when the world has a player controller.
        if (GEngine && World && World->GetFirstPlayerController())
        {
            GEngine->RequestExit();
        }
        break;
    }
    default:
        break;
    }
}

void AVertigyroMainMenuGameMode::OnCareerCitySelected(int32 CareerCityIndex)
{
    UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>();
    if (!Session)
    {
        return;
    }
    // Fills in the session's city path and index, which the lines below read back.
    Session->StartCareer(CareerCityIndex);
    // A missing file and an unreadable one are told apart: a missing one gets the message about
    // the install further down, an unreadable one the reader's error from CheckCityFileReadable.
    if (!Session->CityFilePath.empty() && FPaths::FileExists(Session->CityFilePath))
    {
        if (CheckCityFileReadable(Session->CityFilePath))
        {
            TravelToCityAfterArtCheck();
        }
        return;
    }
    // Taken before ResetSession, and from the session instead of the parameter, so the message
    // names the city that was really looked for.
    const int32 ClampedIndex = Session->CareerCityIndex;
    Session->ResetSession();
    EnsureOriginalGamePlaceholder();
    ShowMessage(FText::Format(
        NSLOCTEXT("VertigyroMainMenuGameMode", "MissingCareerCity", "Cannot find cities/career/city{0}.ux2.\n\n{1}"),
        FText::AsNumber(ClampedIndex), MakeMissingOriginalGameDataText()));
}

void AVertigyroMainMenuGameMode::OnUserCityChosen(const std::string& CityFilePath)
{
    UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>();
    if (CityFilePath.empty() || !Session)
    {
        return;
    }
    // The session is filled before the file is checked; if the check fails, CheckCityFileReadable
    // resets it again, so no refused city stays chosen.
    Session->StartUserGame(CityFilePath);
    if (CheckCityFileReadable(CityFilePath))
    {
        TravelToCityAfterArtCheck();
    }
}

// Loads the slot only as the kind picked in the main menu. Success goes on to the art check;
// failure shows the text LoadGame put into Error and does not travel.
void AVertigyroMainMenuGameMode::OnSavedGameChosen(const std::string& SlotName)
{
    UVertigyroSaveSubsystem* const Save = GetGameInstanceSubsystem<UVertigyroSaveSubsystem>();
    if (!Save)
    {
        ShowMessage(NSLOCTEXT("VertigyroMainMenuGameMode", "NoSaveService", "The saved-game service is unavailable."));
        return;
    }
    std::string Error;
    if (Save->LoadGame(SlotName, SavedGamePickerKind, Error))
    {
        TravelToCityAfterArtCheck();
        return;
    }
    ShowMessage(FText::FromString(Error));
}

void AVertigyroMainMenuGameMode::ReturnToMainMenu()
{
    SetFrontEndScreen(EVertigyroFrontEndScreen::MainMenu);
}

void AVertigyroMainMenuGameMode::VyrLoadGame(std::string SlotName)
{
    std::string Error;
    UVertigyroSaveSubsystem* const Save = GetGameInstanceSubsystem<UVertigyroSaveSubsystem>();
    // Kind 0 is neither career (1) nor user (2) and stands for a slot of any kind. The error text
    // is not shown, and no art check comes before travelling.
    if (Save && Save->LoadGame(SlotName, 0, Error))
    {
        TravelToCity();
    }
}

// Unlike OnCareerCitySelected it looks for no file, so the index goes straight to StartCareer.
void AVertigyroMainMenuGameMode::VyrNewCareer(int32 CareerCityIndex)
{
    ClearPendingLoad(GetGameInstanceSubsystem<UVertigyroSaveSubsystem>());
    if (UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>())
    {
        Session->StartCareer(CareerCityIndex);
    }
    TravelToCity();
}

// The pending load is cleared before the index is checked, so a refused index drops it too.
void AVertigyroMainMenuGameMode::VyrNewUserGame(int32 CityIndex)
{
    ClearPendingLoad(GetGameInstanceSubsystem<UVertigyroSaveSubsystem>());
    // The list is built anew on each call, so an index refers to the files as they are now. It
    // counts from 0: with three files 0 to 2 are accepted, while -1 and 3 return without
    // travelling.
    const std::vector<std::string> CityFiles = ListUserCityFiles();
    UVertigyroSessionSubsystem* const Session = GetGameInstanceSubsystem<UVertigyroSessionSubsystem>();
    if (!Session || CityIndex < 0 || CityIndex >= static_cast<int32>(CityFiles.size()))
    {
        return;
    }
    Session->StartUserGame(CityFiles[static_cast<std::size_t>(CityIndex)]);
    TravelToCity();
}
