/*
 * Lists, loads and writes saved games, and keeps one chosen game while the front end gives way to
 * the city map. LoadGame reads and checks a slot, starts the session on its city and then parks
 * the save in PendingLoadedGame, where the game mode finds it. Writing goes the other way: the
 * live game is captured, its kind picks the slot, the file is written and the temporary object is
 * destroyed. A save object that does not become the pending game is destroyed by the method that
 * loaded or captured it.
 */
#include "Game/Save/VertigyroSaveSubsystem.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Core/Strings/Text.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSlots.h"
#include "Game/Save/VertigyroSaveValidation.h"
#include "Game/Save/VertigyroSaveWorld.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Career/VertigyroCareerLadder.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/SaveGame.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroSaveSubsystem);

namespace
{
// Reaches every actor of the class in the world, not just the first one.
template <typename T> void EnableTicking(UWorld* World)
{
    for (TActorIterator<T> It(World); It; ++It)
    {
        (*It)->SetActorTickEnabled(true);
    }
}
std::string Unreadable()
{
    return NSLOCTEXT("VertigyroSave", "Unreadable", "The saved-game file could not be read.").ToString();
}

// A user game is shown by its file name without folder or extension, so "Bay.ux2" reads "Bay".
std::string CityLabelOf(const UVertigyroSaveGame& Save)
{
    return Save.Kind == EVertigyroSessionKind::Career ? GetCareerCityName(Save.CareerCityIndex).ToString()
                                                      : FPaths::GetBaseFilename(Save.UserCityFileName);
}

// The stored city file's own name, or empty when it cannot name a city file: only a name in the
// cities folder itself is ever looked up.
std::string UserCityFileNameOnly(const std::string& Stored)
{
    // Both separators count, whichever platform wrote the name: "old/cities/Bay.ux2" and
    // "old\cities\Bay.ux2" both give "Bay.ux2".
    const std::size_t Separator = Stored.find_last_of("/\\");
    std::string Name = Separator == std::string::npos ? Stored : Stored.substr(Separator + 1);
    // The cast matters where char is signed: a UTF-8 byte above 0x7F would be negative there and
    // pass for a control character.
    const bool bControl =
        std::any_of(Name.begin(), Name.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; });
    // The length test has to stand before the extension test, since size() - 4 would wrap around
    // on a shorter name. It also refuses a bare ".ux2".
    if (Name.empty() || Name == "." || Name == ".." || bControl || Name.size() <= 4 ||
        !EqualsIgnoreCase(std::string_view(Name).substr(Name.size() - 4), ".ux2"))
    {
        return {};
    }
    return Name;
}

// The cities folder's file of that name, letter case ignored; empty when there is none.
std::string FindUserCityFile(const std::string& FileName)
{
    const std::string Folder = GetOriginalCitiesFolder();
    if (Folder.empty() || FileName.empty())
    {
        return {};
    }
    std::vector<std::string> Found;
    IFileManager::Get().FindFiles(Found, FPaths::Combine(Folder, "*.ux2"), true, false);
    for (const std::string& Candidate : Found)
    {
        // Comparing against the folder's listing, not probing a path, finds "BAY.UX2" for
        // "bay.ux2" even where the file system minds letter case, and the result carries the
        // spelling on disk.
        if (EqualsIgnoreCase(Candidate, FileName))
        {
            return FPaths::Combine(Folder, Candidate);
        }
    }
    return {};
}
} // namespace

UVertigyroSaveSubsystem* UVertigyroSaveSubsystem::Get(const UObject* WorldContextObject)
{
    const UGameInstance* const GameInstance = GameInstanceOf(WorldContextObject);
    return GameInstance ? GameInstance->GetSubsystem<UVertigyroSaveSubsystem>() : nullptr;
}

std::string UVertigyroSaveSubsystem::GetCurrentGameLabel(const UObject* WorldContextObject)
{
    const UVertigyroSessionSubsystem* const Session =
        UVertigyroSessionSubsystem::Get(GameInstanceOf(WorldContextObject));
    if (!Session)
    {
        return NSLOCTEXT("VertigyroSave", "SavedGame", "Saved Game").ToString();
    }
    if (Session->Kind == EVertigyroSessionKind::Career)
    {
        return Printf("Career - %s", GetCareerCityName(Session->CareerCityIndex).ToString().c_str());
    }
    return Printf("User - %s", FPaths::GetBaseFilename(Session->CityFilePath).c_str());
}

void UVertigyroSaveSubsystem::ClearPendingLoad()
{
    ForgetPendingLoad();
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
    OutSummaries.clear();
    std::vector<std::string> Files;
    // The pattern only narrows the search; LoadSaveFromSlot still checks each base name against
    // the full slot rules.
    IFileManager::Get().FindFiles(Files, FPaths::Combine(FSaveGameSlots::GetSaveGameDirectory(), "Vertigyro_*.sav"),
                                  true, false);
    for (const std::string& File : Files)
    {
        const std::string SlotName = FPaths::GetBaseFilename(File);
        // Each file is loaded whole, summed up and destroyed before the next one, so a long list
        // never holds more than one save object from here.
        UVertigyroSaveGame* const Save = VertigyroSaveSlots::LoadSaveFromSlot(SlotName);
        std::string Ignored;
        if (Save && ValidateSaveGame(Save, ExpectedKind, Ignored))
        {
            OutSummaries.push_back({SlotName, Save->DisplayName, Save->Kind, CityLabelOf(*Save), Save->SavedAtUtc,
                                    Save->Cash, Save->Score});
        }
        if (Save)
        {
            Save->ConditionalBeginDestroy();
        }
    }
    // The stable sort keeps entries in the order they were found when both time and name, letter
    // case ignored, are equal.
    std::stable_sort(OutSummaries.begin(), OutSummaries.end(),
                     [](const FVertigyroSaveSummary& A, const FVertigyroSaveSummary& B)
                     {
                         if (A.SavedAtUtc != B.SavedAtUtc)
                         {
                             return A.SavedAtUtc > B.SavedAtUtc;
                         }
                         return CompareIgnoreCase(A.DisplayName, B.DisplayName) < 0;
                     });
}

bool UVertigyroSaveSubsystem::LoadGame(const std::string& SlotName, uint8 ExpectedKind, std::string& OutError)
{
    OutError.clear();
    UVertigyroSaveGame* const Save = VertigyroSaveSlots::LoadSaveFromSlot(SlotName);
    // Shared way out for each refusal: it destroys the save, if there is one, and passes the
    // reason on. Messages that quote the save are built as the argument, so they are finished
    // before the save is destroyed.
    const auto Refuse = [&](std::string Message)
    {
        if (Save)
        {
            Save->ConditionalBeginDestroy();
        }
        OutError = std::move(Message);
        return false;
    };
    if (!Save)
    {
        return Refuse(Unreadable());
    }
    std::string Invalid;
    if (!ValidateSaveGame(Save, ExpectedKind, Invalid))
    {
        return Refuse(Invalid);
    }
    const UGameInstance* const GameInstance = GetGameInstance();
    UVertigyroSessionSubsystem* const Session = UVertigyroSessionSubsystem::Get(GameInstance);
    if (!Session)
    {
        return Refuse(NSLOCTEXT("VertigyroSave", "NoSession", "The game session service is unavailable.").ToString());
    }
    if (Save->Kind == EVertigyroSessionKind::Career)
    {
        Session->StartCareer(Save->CareerCityIndex);
    }
    else
    {
        const std::string CityFile = FindUserCityFile(UserCityFileNameOnly(Save->UserCityFileName));
        // The file is looked up before StartUserGame, so a city that cannot be found leaves the
        // current session as it was.
        if (CityFile.empty())
        {
            return Refuse(Printf("Cannot find the saved Urbanex file '%s' in the original game's cities folder.",
                                 Save->UserCityFileName.c_str()));
        }
        Session->StartUserGame(CityFile);
    }
    // The session's path can be tested only after the session has been started, so a failure at
    // this point has to reset the session as well as refuse the save.
    if (Session->CityFilePath.empty() || !FPaths::FileExists(Session->CityFilePath))
    {
        Session->ResetSession();
        return Refuse(NSLOCTEXT("VertigyroSave", "CityGone",
                                "The saved city file is not available in the configured original-game folder.")
                          .ToString());
    }
    // A transfer left over from an earlier career would otherwise be applied at city start, after
    // the restore, and put its loadout over the loaded helicopter's.
    if (UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(GameInstance))
    {
        Career->ClearPendingCityTransfer();
    }
    // An earlier pending save that was never played is destroyed before its pointer is replaced.
    if (PendingLoadedGame && PendingLoadedGame != Save)
    {
        PendingLoadedGame->ConditionalBeginDestroy();
    }
    // Forgetting has to come before the assignment; the other way round it would drop the save
    // just loaded.
    ForgetPendingLoad();
    PendingLoadedGame = Save;
    return true;
}

bool UVertigyroSaveSubsystem::WriteSaveGame(UVertigyroSaveGame* Save, const std::string& SlotName,
                                            std::string& OutError)
{
    OutError.clear();
    // A null save and a failed write give the same message.
    if (!Save || !UGameplayStatics::SaveGameToSlot(Save, SlotName, 0))
    {
        OutError = NSLOCTEXT("VertigyroSave", "WriteFailed", "The saved-game file could not be written.").ToString();
        return false;
    }
    return true;
}

bool UVertigyroSaveSubsystem::SaveGameNamed(const UObject* WorldContextObject, const std::string& Name,
                                            std::string& OutError)
{
    OutError.clear();
    // Cleaning comes first so that the name rules judge the very text that is stored as the
    // display name and used for the slot.
    const std::string Cleaned = CleanDisplayName(Name);
    if (!ValidateSaveName(Cleaned, OutError))
    {
        return false;
    }
    UVertigyroSaveGame* const Save = CaptureSaveGame(WorldContextObject, Cleaned, OutError);
    if (!Save)
    {
        return false;
    }
    // The slot depends on the game's kind, which is read from the captured save, so capture has to
    // come before naming.
    const bool bWritten = WriteSaveGame(Save, VertigyroSaveSlots::MakeSaveSlotName(Save->Kind, Cleaned), OutError);
    Save->ConditionalBeginDestroy();
    return bWritten;
}

bool UVertigyroSaveSubsystem::QuickSave(const UObject* WorldContextObject, std::string& OutError)
{
    return CaptureAndWrite(WorldContextObject, VertigyroSaveSlots::QuickSaveDisplayName,
                           &VertigyroSaveSlots::QuickSaveSlotName, OutError);
}

bool UVertigyroSaveSubsystem::ExitSave(const UObject* WorldContextObject, std::string& OutError)
{
    return CaptureAndWrite(WorldContextObject, VertigyroSaveSlots::ExitSaveDisplayName,
                           &VertigyroSaveSlots::ExitSaveSlotName, OutError);
}

// Takes the slot naming as a function because the kind is known only after the capture: a career
// quick save resolves to "Vertigyro_C_QuickSave", a user one to "Vertigyro_U_QuickSave".
bool UVertigyroSaveSubsystem::CaptureAndWrite(const UObject* WorldContextObject, const char* DisplayName,
                                              std::string (*SlotForKind)(EVertigyroSessionKind), std::string& OutError)
{
    OutError.clear();
    UVertigyroSaveGame* const Save = CaptureSaveGame(WorldContextObject, DisplayName, OutError);
    if (!Save)
    {
        return false;
    }
    const bool bWritten = WriteSaveGame(Save, SlotForKind(Save->Kind), OutError);
    // The object served only as the source of the file, so it goes whether or not the write
    // worked.
    Save->ConditionalBeginDestroy();
    return bWritten;
}

void UVertigyroSaveSubsystem::ReleasePendingLoad(UWorld* World)
{
    // Without a world there are no actors to wake, yet the pending game is still forgotten.
    if (World)
    {
        EnableTicking<AVertigyroMissionSystemActor>(World);
        EnableTicking<AVertigyroTrafficSystemActor>(World);
        EnableTicking<AVertigyroAmbientVehiclesActor>(World);
    }
    ForgetPendingLoad();
}
