// The player controller's in-city menu: the play menu over the paused city, its settings screens
// and message boxes, one screen at a time.
#include "Game/VertigyroPlayerController.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "UI/FrontEnd/SVertigyroMessageBox.h"
#include "UI/InCity/SVertigyroCitySettings.h"
#include "UI/InCity/SVertigyroControlSettings.h"
#include "UI/InCity/SVertigyroGraphicsSettings.h"
#include "UI/InCity/SVertigyroSettingsMenu.h"
#include "UI/InCity/SVertigyroSoundSettings.h"
#include "UI/Pickers/SVertigyroSaveNameDialog.h"
#include "UI/VertigyroGameViewportFocus.h"
#include "World/Engine.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/InputModes.h"
#include "World/GameInstance.h"
#include "World/GameplayStatics.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <string>
#include <vector>

namespace
{
const TAutoExecFunction<AVertigyroPlayerController>
    Settings("VyrSettings", &AVertigyroPlayerController::VyrSettings,
             "Opens the in-city play menu over the paused city, or closes whichever in-city screen is open.");

// Above the cockpit HUD and the replay panel.
constexpr int32 MenuZOrder = 200;

const FText& LeaveCityConfirmText()
{
    // Built on the first call and then shared, so the text lookup does not run during static
    // initialisation.
    static const FText Text =
        NSLOCTEXT("VertigyroPlayerController", "LeaveCityConfirm", "Are you sure you want to leave this city?");
    return Text;
}

const FText& SaveBeforeLeaveText()
{
    static const FText Text =
        NSLOCTEXT("VertigyroPlayerController", "SaveBeforeLeave", "Do you want to save the game?");
    return Text;
}

AVertigyroMissionSystemActor* FindMissionSystem(const UObject& WorldContext)
{
    // Null when the world has no mission system; the settings screen then shows default values and
    // accepting them changes nothing.
    return Cast<AVertigyroMissionSystemActor>(
        UGameplayStatics::GetActorOfClass(&WorldContext, AVertigyroMissionSystemActor::StaticClass()));
}

// The difficulty and the seven category weights: values 0..7 of the active city record.
FVertigyroCitySettingsValues CityValuesOf(const FVertigyroCareerCityParams& Record)
{
    FVertigyroCitySettingsValues Values;
    Values.Difficulty = Record.Ctrl0;
    // Entry i holds Ctrl(i + 1): a Ctrl3 of 5 becomes Frequencies[2]. ApplyCityValues writes the
    // entries back by the same rule, so both orders must change together.
    Values.Frequencies = {Record.Ctrl1, Record.Ctrl2, Record.Ctrl3, Record.Ctrl4,
                          Record.Ctrl5, Record.Ctrl6, Record.Ctrl7};
    return Values;
}

FVertigyroSoundSettingsValues SoundValuesOf(const UVertigyroSettings* Settings)
{
    // Without settings the struct's own defaults are shown.
    FVertigyroSoundSettingsValues Values;
    if (Settings)
    {
        Values.GameVolume = Settings->GameVolume;
        Values.RadioVolume = Settings->RadioVolume;
        Values.RadioStation = Settings->RadioStation;
        Values.bCommercialsEnabled = Settings->bCommercialsEnabled;
        Values.bDjEnabled = Settings->bDjEnabled;
        Values.bAutoQuiet = Settings->bAutoQuiet;
    }
    return Values;
}

std::vector<std::string> StationCallSigns(const UVertigyroRadioSubsystem* Radio)
{
    std::vector<std::string> Names;
    if (Radio)
    {
        // The names keep the order of the radio's station list.
        for (const FVertigyroRadioStation& Station : Radio->GetStations())
        {
            Names.push_back(Station.CallSign);
        }
    }
    return Names;
}

bool IsCareerSession(const UWorld* World)
{
    const UVertigyroSessionSubsystem* const Session =
        World ? UVertigyroSessionSubsystem::Get(World->GetGameInstance()) : nullptr;
    // A missing world or session counts as no career, which leaves the city settings entry visible
    // in the menu.
    return Session && Session->Kind == EVertigyroSessionKind::Career;
}
} // namespace

void AVertigyroPlayerController::VyrSettings()
{
    // The key closes whatever screen is open, a settings page as well as the play menu, and does
    // not step back to the menu first.
    if (CurrentScreen != EVertigyroSettingsScreen::None)
    {
        CloseSettingsMenu();
        return;
    }
    // Without a viewport no screen opens, and a pause no screen can lift would freeze the city.
    if (!GetGameViewport())
    {
        return;
    }
    // The pause is taken once, when the first screen opens. Moving between screens goes through
    // ShowSettingsScreen, which leaves the count alone, and CloseSettingsMenu gives the one
    // request back.
    HoldMenuPause();
    ShowSettingsScreen(EVertigyroSettingsScreen::Menu);
}

void AVertigyroPlayerController::HoldMenuPause()
{
    // The test sees the count before it is raised: going from 0 to 1 pauses the game, going from 1
    // to 2 only counts.
    if (PauseRequests++ == 0)
    {
        SetPause(true);
    }
}

void AVertigyroPlayerController::ShowSettingsScreen(EVertigyroSettingsScreen Screen)
{
    UGameViewportClient* const Viewport = GetGameViewport();
    if (!Viewport)
    {
        return;
    }
    // The old screen leaves the viewport before the new one is built, because MenuWidget is the
    // only reference kept for removing it later.
    if (MenuWidget)
    {
        Viewport->RemoveViewportWidgetContent(MenuWidget);
        MenuWidget.reset();
    }
    // Cleared before the build, since only the save-name screen sets it. A leftover box from an
    // earlier screen would otherwise be given the focus of the next one.
    MenuFocusWidget.reset();

    const std::shared_ptr<SWidget> ScreenWidget = BuildSettingsScreen(Screen);
    // The viewport holds the overlay, so that is what must be kept for removal, while the screen
    // inside it is used for the focus below.
    MenuWidget = SNew(SOverlay) + SOverlay::Slot()[ScreenWidget];
    CurrentScreen = Screen;
    Viewport->AddViewportWidgetContent(MenuWidget, MenuZOrder);

    FInputModeUIOnly Mode;
    // A screen without a focus widget of its own takes the focus itself.
    Mode.SetWidgetToFocus(MenuFocusWidget ? MenuFocusWidget : ScreenWidget);
    Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
    SetInputMode(Mode);
    bShowMouseCursor = true;
}

std::shared_ptr<SWidget> AVertigyroPlayerController::BuildSettingsScreen(EVertigyroSettingsScreen Screen)
{
    using FController = AVertigyroPlayerController;
    // Shared by the screens that return to the play menu. It replaces the screen without closing
    // the menu, so the city stays paused.
    const FSimpleDelegate BackToMenu =
        FSimpleDelegate::CreateWeakLambda(this, [this] { ShowSettingsScreen(EVertigyroSettingsScreen::Menu); });
    switch (Screen)
    {
    case EVertigyroSettingsScreen::CitySettings:
    {
        const AVertigyroMissionSystemActor* const Missions = FindMissionSystem(*this);
        // The screen starts from a copy of the active record's values; the mission system sees no
        // edit until they are accepted.
        return SNew(SVertigyroCitySettings)
            .Art(SettingsArt)
            .Values(Missions ? CityValuesOf(Missions->Director.ActiveParams) : FVertigyroCitySettingsValues())
            .OnAccept(FOnVertigyroCitySettingsAccepted::CreateWeakLambda(
                this,
                [this](const FVertigyroCitySettingsValues& Values)
                {
                    // The values are stored before the menu replaces this screen.
                    ApplyCityValues(Values);
                    ShowSettingsScreen(EVertigyroSettingsScreen::Menu);
                }))
            .OnCancel(BackToMenu);
    }
    case EVertigyroSettingsScreen::Graphics:
        return SNew(SVertigyroGraphicsSettings).Art(SettingsArt).OnAccepted(BackToMenu).OnCancelled(BackToMenu);
    case EVertigyroSettingsScreen::Sound:
    {
        const UVertigyroRadioSubsystem* const Radio = UVertigyroRadioSubsystem::Get(this);
        // Apply makes the values heard and keeps the screen open. Accept does the same, then calls
        // SaveAndApply and returns to the menu. Close only returns, so nothing here takes back
        // values that were already applied.
        return SNew(SVertigyroSoundSettings)
            .Art(SettingsArt)
            .InitialValues(SoundValuesOf(GetVertigyroSettingsForObject(this)))
            .StationCount(Radio ? Radio->GetNumStations() : 0)
            .StationNames(StationCallSigns(Radio))
            .OnApply(FOnVertigyroSoundSettingsValues::CreateUObject(this, &FController::ApplySoundValues))
            .OnAccept(FOnVertigyroSoundSettingsValues::CreateWeakLambda(
                this,
                [this](const FVertigyroSoundSettingsValues& Values)
                {
                    ApplySoundValues(Values);
                    if (UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(this))
                    {
                        Settings->SaveAndApply();
                    }
                    ShowSettingsScreen(EVertigyroSettingsScreen::Menu);
                }))
            .OnClose(BackToMenu);
    }
    case EVertigyroSettingsScreen::Controls:
        return SNew(SVertigyroControlSettings).Art(SettingsArt).OnAccepted(BackToMenu).OnCancelled(BackToMenu);
    case EVertigyroSettingsScreen::SaveName:
    {
        const std::shared_ptr<SVertigyroSaveNameDialog> Dialog =
            SNew(SVertigyroSaveNameDialog)
                .Art(SettingsArt)
                .InitialName(UVertigyroSaveSubsystem::GetCurrentGameLabel(this))
                .OnSave(FOnVertigyroSaveNameChosen::CreateUObject(this, &FController::OnSaveNameAccepted))
                .OnCancel(BackToMenu);
        // The name box gets the focus so the player can type at once; the dialog itself is still
        // what is returned and shown.
        MenuFocusWidget = Dialog->GetNameBox();
        return Dialog;
    }
    case EVertigyroSettingsScreen::Message:
        // The text is read while the box is built, so callers set PendingMessage before they show
        // this screen.
        return SNew(SVertigyroMessageBox).Art(SettingsArt).Message(PendingMessage).OnOk(BackToMenu);
    case EVertigyroSettingsScreen::Confirm:
        // Leaving takes two questions. Yes here leads on to the question about saving, and OnOk
        // goes back to the play menu.
        return SNew(SVertigyroMessageBox)
            .Art(SettingsArt)
            .Message(PendingMessage)
            .bYesNo(true)
            .OnYes(FSimpleDelegate::CreateWeakLambda(this,
                                                     [this]
                                                     {
                                                         // The text has to change first, because the next box
                                                         // reads it during the call below.
                                                         PendingMessage = SaveBeforeLeaveText();
                                                         ShowSettingsScreen(EVertigyroSettingsScreen::SaveBeforeLeave);
                                                     }))
            .OnOk(BackToMenu);
    case EVertigyroSettingsScreen::SaveBeforeLeave:
        // Both answers head out of the city: OnYes saves first, OnOk leaves without saving.
        // Neither returns to the menu.
        return SNew(SVertigyroMessageBox)
            .Art(SettingsArt)
            .Message(PendingMessage)
            .bYesNo(true)
            .OnYes(FSimpleDelegate::CreateUObject(this, &FController::SaveAndLeaveCity))
            .OnOk(FSimpleDelegate::CreateUObject(this, &FController::LeaveCity));
    // These two leave the switch and get the play menu built below, so the method returns a widget
    // for them as well.
    case EVertigyroSettingsScreen::None:
    case EVertigyroSettingsScreen::Menu:
        break;
    }
    // A career session hides the city settings entry. The chosen action travels on as its number
    // and is range-checked in OnMenuItemSelected.
    return SNew(SVertigyroSettingsMenu)
        .Art(SettingsArt)
        .bShowCitySettings(!IsCareerSession(GetWorld()))
        .OnAction(FOnVertigyroSettingsMenuAction::CreateWeakLambda(
            this, [this](EVertigyroSettingsMenuAction Action) { OnMenuItemSelected(static_cast<int32>(Action)); }));
}

void AVertigyroPlayerController::CloseSettingsMenu()
{
    // With no screen open the pause count and the input mode stay untouched, so EndPlay can call
    // this without a test.
    if (!MenuWidget)
    {
        return;
    }
    // If the viewport is already gone, the state below is still cleared and the pause still
    // lifted.
    if (UGameViewportClient* const Viewport = GetGameViewport())
    {
        Viewport->RemoveViewportWidgetContent(MenuWidget);
    }
    MenuWidget.reset();
    MenuFocusWidget.reset();
    CurrentScreen = EVertigyroSettingsScreen::None;
    // A count of 1 drops to 0 and the game runs again; a count of 2 drops to 1 and it stays
    // paused. The first test keeps the count from going below zero.
    if (PauseRequests > 0 && --PauseRequests == 0)
    {
        SetPause(false);
    }
    // The screen had set a UI-only input mode, which would keep keys from the game if it were left
    // in place.
    RestoreGameInput();
}

void AVertigyroPlayerController::ShowMessageScreen(const FText& Message)
{
    // Stored first, because the message box is built inside the next call.
    PendingMessage = Message;
    ShowSettingsScreen(EVertigyroSettingsScreen::Message);
}

void AVertigyroPlayerController::ShowCityStartMessage(const std::string& Message)
{
    // An empty message means there is nothing to tell. Without a viewport no screen would open,
    // and a pause taken here would have no screen to lift it.
    if (Message.empty() || !GetGameViewport())
    {
        return;
    }
    // An open screen already holds the pause. A second request would leave the count at 1 after
    // the single release in CloseSettingsMenu, and the city would stay paused.
    if (CurrentScreen == EVertigyroSettingsScreen::None)
    {
        HoldMenuPause();
    }
    ShowMessageScreen(FText::FromString(Message));
}

void AVertigyroPlayerController::OnMenuItemSelected(int32 Entry)
{
    using EAction = EVertigyroSettingsMenuAction;
    // Checked before the cast, so the switch only sees numbers that stand for an action.
    if (Entry < 0 || Entry >= SVertigyroSettingsMenu::ActionCount)
    {
        return;
    }
    switch (static_cast<EAction>(Entry))
    {
    case EAction::CitySettings:
        ShowSettingsScreen(EVertigyroSettingsScreen::CitySettings);
        break;
    case EAction::Options:
        // The options entry leads to the graphics screen.
        ShowSettingsScreen(EVertigyroSettingsScreen::Graphics);
        break;
    case EAction::Sound:
        ShowSettingsScreen(EVertigyroSettingsScreen::Sound);
        break;
    case EAction::Controls:
        ShowSettingsScreen(EVertigyroSettingsScreen::Controls);
        break;
    case EAction::SaveGame:
        QuickSaveFromMenu();
        break;
    case EAction::SaveGameAs:
        ShowSettingsScreen(EVertigyroSettingsScreen::SaveName);
        break;
    case EAction::LeaveCity:
        // Leaving starts with a question; LeaveCity itself is reached only through the answers of
        // the boxes that follow.
        PendingMessage = LeaveCityConfirmText();
        ShowSettingsScreen(EVertigyroSettingsScreen::Confirm);
        break;
    case EAction::Continue:
        if (MenuWidget)
        {
            CloseSettingsMenu();
        }
        break;
    }
}

void AVertigyroPlayerController::ApplyCityValues(const FVertigyroCitySettingsValues& Values)
{
    AVertigyroMissionSystemActor* const Missions = FindMissionSystem(*this);
    if (!Missions)
    {
        return;
    }
    // The whole record is copied first, so its other fields keep their present values when only
    // the eight below change.
    FVertigyroCareerCityParams Record = Missions->Director.ActiveParams;
    Record.Ctrl0 = Values.Difficulty;
    Record.Ctrl1 = Values.Frequencies[0];
    Record.Ctrl2 = Values.Frequencies[1];
    Record.Ctrl3 = Values.Frequencies[2];
    Record.Ctrl4 = Values.Frequencies[3];
    Record.Ctrl5 = Values.Frequencies[4];
    Record.Ctrl6 = Values.Frequencies[5];
    Record.Ctrl7 = Values.Frequencies[6];
    // The edited copy goes in through the director's setter in one step, so the active record is
    // never seen half changed from here.
    Missions->Director.SetActiveCityRecord(Record);
}

void AVertigyroPlayerController::ApplySoundValues(const FVertigyroSoundSettingsValues& Values)
{
    UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(this);
    if (!Settings)
    {
        return;
    }
    // In this order: a new station brings the radio volume just set back to full, as the radio does.
    Settings->SetGameVolume(Values.GameVolume);
    Settings->SetRadioVolume(Values.RadioVolume);
    Settings->SetRadioStation(Values.RadioStation);
    Settings->SetDjEnabled(Values.bDjEnabled);
    Settings->SetCommercialsEnabled(Values.bCommercialsEnabled);
    Settings->SetAutoQuiet(Values.bAutoQuiet);
    // Applied once at the end, when all six values are in place.
    Settings->ApplyAudioSettings(this);
}
