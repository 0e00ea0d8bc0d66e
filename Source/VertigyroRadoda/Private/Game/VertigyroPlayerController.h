#pragma once

#include "Core/Delegates/DelegateHandle.h"
#include "Core/Strings/Text.h"
#include "Flight/Controls/VertigyroGamepadInUse.h"
#include "Flight/Controls/VertigyroMenuPause.h"
#include "Game/VertigyroSettingsScreen.h"
#include "Object/WeakObjectPtr.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "World/GameFramework/PlayerController.h"

#include <memory>
#include <optional>
#include <string>

class APawn;
class AVertigyroReplayFreeCamera;
class FVertigyroKeyboardFocusProcessor;
class SVertigyroReplayPanel;
class SWidget;
class UVertigyroHangarArt;
struct FVertigyroCitySettingsValues;
struct FVertigyroSoundSettingsValues;

// The player controller of the city map: the in-city menu key and the replay review keys, the
// hand-over of the flight axes to the free review camera, and a Slate pre-processor that tells
// whether a gamepad is in use (and which kind) and hands keyboard focus back to the game when a
// HUD widget took it. The in-city menu lives in VertigyroPlayerControllerMenus.cpp, saving and
// leaving the city in VertigyroPlayerControllerSaveFlows.cpp, the replay panel and its status line
// in VertigyroPlayerControllerReplay.cpp.
class AVertigyroPlayerController : public APlayerController, public IVertigyroGamepadInUse, public IVertigyroMenuPause
{
    DECLARE_CLASS(AVertigyroPlayerController, APlayerController)

    // The cockpit HUD is clicked with the mouse, so the cursor shows from the start.
    AVertigyroPlayerController();

    // Section: life cycle
    // The menus' art, the user's sound settings, the replay's change notification and the
    // pre-processor, so each city starts with them.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    void SetupInputComponent() override;

    // While an in-city screen holds a pause request.
    bool IsPauseHeldByMenu() const override { return PauseRequests > 0; }

    // Section: console commands
    // Logs the keyboard-focus flags and the focused widget; changes nothing.
    void VyrInputFocus();
    // Toggles the in-city menu.
    void VyrSettings();
    // A name saves under it, none quick-saves; the outcome goes to the log only.
    void VyrSaveGame(std::optional<std::string> Name);
    // Closes the replay panel when it is open, else opens it when no in-city screen is.
    void VyrReplay();
    // Logs the replay's state and its track table.
    void VyrReplayDump();
    // Logs the keyboard-focused widget.
    void VyrReplayStatus();

    // Section: in-city menu (VertigyroPlayerControllerMenus.cpp)
    // Replaces the open screen (if any) by a new one of Screen and gives it the user interface.
    void ShowSettingsScreen(EVertigyroSettingsScreen Screen);
    // Closes the open screen, lifts its pause and gives the game its input back.
    void CloseSettingsMenu();
    void ShowMessageScreen(const FText& Message);
    // What the city start has to tell the player, over the paused city as the menu pauses it.
    void ShowCityStartMessage(const std::string& Message);
    // The play menu's entry numbers, 0 (city settings) to 7 (resume); others do nothing.
    void OnMenuItemSelected(int32 Entry);
    // The city settings screen's difficulty and weights into the active city record.
    void ApplyCityValues(const FVertigyroCitySettingsValues& Values);
    // The sound screen's values through the settings' setters, then heard at once.
    void ApplySoundValues(const FVertigyroSoundSettingsValues& Values);

    // Section: saving and leaving (VertigyroPlayerControllerSaveFlows.cpp)
    void QuickSaveFromMenu();
    void OnSaveNameAccepted(const std::string& Name);
    // An exit save, then the front end; a failed save keeps the player in the city.
    void SaveAndLeaveCity();
    void LeaveCity();

    // Section: replay flows (VertigyroPlayerControllerReplay.cpp)
    // The game-only mode with a hidden cursor on foot, else game and UI with the cursor shown.
    void RestoreGameInput();
    void OpenReplayPanel();
    void CloseReplayPanel();
    void OnReplayChanged();
    // Shows the corner line while a take records or plays with the panel closed and the HUD shown.
    void UpdateReplayStatusLine();
    void RemoveReplayStatusLine();

    // Section: free review camera
    // The world's replay flies its free camera (with the panel open, or recording or reviewing).
    bool IsFreeCameraActive() const;
    // While the free camera is active the controlled pawn gets no input; otherwise it gets it back.
    void UpdateFreeCameraInput();

    // Section: keyboard focus
    // The description of user 0's keyboard-focused widget: its type, "<none>", or
    // "<slate not initialised>" without Slate or game viewport.
    static std::string DescribeKeyboardFocus();

    // Native fields, in this order.
    UVertigyroHangarArt* SettingsArt = nullptr;
    std::shared_ptr<SWidget> MenuWidget;
    std::shared_ptr<SWidget> MenuFocusWidget;
    EVertigyroSettingsScreen CurrentScreen = EVertigyroSettingsScreen::None;
    FText PendingMessage;
    int32 PauseRequests = 0;
    std::shared_ptr<SVertigyroReplayPanel> ReplayPanelWidget;
    std::shared_ptr<SWidget> ReplayStatusWidget;
    FDelegateHandle ReplayChangedHandle;
    bool bFreeCameraDragActive = false;
    TWeakObjectPtr<APawn> FreeCameraSuspendedPawn;
    EVertigyroReplayState LastReplayState = EVertigyroReplayState::Idle;
    std::shared_ptr<FVertigyroKeyboardFocusProcessor> InputProcessor;

    bool IsGamepadInUse() const override { return bGamepadInUse; }
    bool IsControllerHelpToggled() const override { return bControllerHelpToggled; }
    bool IsPlayStationPad() const override { return bPlayStationPad; }

    // Read by the HUD: the last meaningful input came from a gamepad.
    bool bGamepadInUse = false;
    // Flipped by the left thumbstick button; shows the controller help rows in full.
    bool bControllerHelpToggled = false;
    // The gamepad in use is a PlayStation-family pad.
    bool bPlayStationPad = false;
    FDelegateHandle ActivationChangedHandle;

private:
    // The widget of Screen with its answers bound; sets MenuFocusWidget when the screen has one.
    std::shared_ptr<SWidget> BuildSettingsScreen(EVertigyroSettingsScreen Screen);
    // Raises the menu's pause request, pausing the game when it is the first.
    void HoldMenuPause();
    // The replay keys' effects; the panel's keys do nothing while it is closed.
    void ToggleReplayHud();
    void CycleReplayCamera();
    void AddReplayMark();
    void RunWhileReviewing(void (*Run)(UVertigyroReplaySubsystem&));
    // Pauses, then moves the playhead by Seconds.
    void StepReplay(float Seconds);
    void BeginFreeCameraDrag();
    void EndFreeCameraDrag();
    // The free camera while it is active, else null.
    AVertigyroReplayFreeCamera* GetActiveFreeCamera() const;
};
