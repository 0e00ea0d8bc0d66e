/*
 * Feeds queued key, mouse and application events through a started city and checks where the
 * player controller sends them: to the pawn, to the free review camera or to the replay transport.
 * An event is queued on the city's backend and takes effect in City.Pump(); the tests then read
 * the pawn's recorded input, the camera's pending input and the subsystem's state. Who gets an
 * axis depends on the replay state, the open panel and the chosen camera view, so the tests set
 * these first. The last test needs no city and checks the shipped key bindings for clashes.
 */
#include "Game/VertigyroPlayerController.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Game/VertigyroKeyboardFocusProcessor.h"
#include "Input/Mappings/InputSettings.h"
#include "Replay/VertigyroReplayFreeCamera.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/SVertigyroReplayPanel.h"
#include "World/World.h"

#include "Fixtures/Cities/PlayerControllerInputCity.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
// The started city with its replay subsystem and a free review camera it may fly.
class VertigyroPlayerControllerTest : public testing::Test
{
protected:
    // The camera is spawned into the running game world and handed to the subsystem by hand, so
    // the city must have started first; a failed start ends the set-up before any of these
    // pointers is used.
    void SetUp() override
    {
        std::string Error;
        ASSERT_TRUE(City.Start(Error)) << Error;
        Replay = UVertigyroReplaySubsystem::Get(City.Controller);
        ASSERT_NE(Replay, nullptr);
        Camera = GEngine->GetGameWorld()->SpawnActor<AVertigyroReplayFreeCamera>();
        // Held still, so what the controller fed it is still pending when the test reads it.
        Camera->SetActorTickEnabled(false);
        Replay->FreeCamera = Camera;
    }

    // The panel open as the replay flows open it.
    void OpenPanel()
    {
        // The flag and the widget together stand for an open panel. Nothing is added to the
        // viewport here, and the input mode and focus are left alone.
        Replay->bPanelOpen = true;
        City.Controller->ReplayPanelWidget = SNew(SVertigyroReplayPanel);
    }
    // Down and up are handled in one pump, so the key is not held afterwards.
    void Press(const FKey& Key)
    {
        City.Backend.QueueKey(Key, true);
        City.Backend.QueueKey(Key, false);
        City.Pump();
    }
    // Sends one edge only: after a press the key stays down over later pumps, and its axis value
    // is applied again in each of them until the release.
    void Hold(const FKey& Key, bool bDown)
    {
        City.Backend.QueueKey(Key, bDown);
        City.Pump();
    }

    FPlayerControllerInputCity City;
    UVertigyroReplaySubsystem* Replay = nullptr;
    AVertigyroReplayFreeCamera* Camera = nullptr;
};
} // namespace

TEST_F(VertigyroPlayerControllerTest, TheFreeCameraTakesThePawnsAxesAndACycleGivesThemBack)
{
    OpenPanel();
    Replay->CameraView = EVertigyroReplayCameraView::Cockpit;
    // W stays held for the rest of the test, so each later pump shows whether the pawn or the
    // camera receives the 1.0.
    Hold(EKeys::W, true);
    EXPECT_FLOAT_EQ(City.Pawn->Pitch, 1.0f);

    // The cycle goes from Cockpit to Free and, on the next press, from Free to Chase.
    Press(EKeys::V);
    ASSERT_EQ(Replay->CameraView, EVertigyroReplayCameraView::Free);
    // Both values are cleared because the pump that handled V may have fed either of them; the
    // next pump then shows the settled routing.
    City.Pawn->Pitch = 0.0f;
    Camera->PendingMoveInput = FVector::ZeroVector;
    City.Pump();
    EXPECT_FLOAT_EQ(City.Pawn->Pitch, 0.0f);
    EXPECT_EQ(Camera->PendingMoveInput, FVector(1.0, 0.0, 0.0));
    // The controller remembers which pawn it suspended, so that this one gets its input back even
    // if another is possessed by then.
    EXPECT_EQ(City.Controller->FreeCameraSuspendedPawn.Get(), City.Pawn);

    Press(EKeys::V);
    ASSERT_EQ(Replay->CameraView, EVertigyroReplayCameraView::Chase);
    Camera->PendingMoveInput = FVector::ZeroVector;
    City.Pump();
    EXPECT_FLOAT_EQ(City.Pawn->Pitch, 1.0f);
    EXPECT_EQ(Camera->PendingMoveInput, FVector::ZeroVector);
    // The controller does not swallow the key: it reached the pawn, except while the pawn was suspended.
    EXPECT_EQ(City.Pawn->CycleCameraPresses, 1);

    // Without the panel the cycle key changes no review view.
    City.Controller->ReplayPanelWidget.reset();
    Press(EKeys::V);
    EXPECT_EQ(Replay->CameraView, EVertigyroReplayCameraView::Chase);
}

TEST_F(VertigyroPlayerControllerTest, AReviewOnTheFreeViewSuspendsThePawnThroughTheChangeNotification)
{
    // There is no panel and no pump in this test: NotifyChanged alone has to make the controller
    // suspend the pawn and later release it.
    Replay->State = EVertigyroReplayState::Reviewing;
    Replay->CameraView = EVertigyroReplayCameraView::Free;
    Replay->NotifyChanged();
    EXPECT_FALSE(City.Pawn->InputEnabled());
    Replay->State = EVertigyroReplayState::Idle;
    Replay->NotifyChanged();
    EXPECT_TRUE(City.Pawn->InputEnabled());
}

TEST_F(VertigyroPlayerControllerTest, APawnLeftWhileSuspendedGetsItsFlagBackButNotThePlayersKeys)
{
    OpenPanel();
    Replay->CameraView = EVertigyroReplayCameraView::Free;
    // Suspends the current pawn directly, without waiting for a pump, so that the possession below
    // changes while it is suspended.
    City.Controller->UpdateFreeCameraInput();
    AVertigyroInputRecordingPawn* const Old = City.Pawn;
    AVertigyroInputRecordingPawn* const New = GEngine->GetGameWorld()->SpawnActor<AVertigyroInputRecordingPawn>();
    City.Controller->Possess(New);
    Replay->CameraView = EVertigyroReplayCameraView::Chase;
    Replay->NotifyChanged();
    // The old pawn has its input flag back by now, but the axes follow possession, so only the new
    // pawn's pitch moves.
    Hold(EKeys::W, true);
    EXPECT_TRUE(Old->InputEnabled());
    EXPECT_FLOAT_EQ(Old->Pitch, 0.0f);
    EXPECT_FLOAT_EQ(New->Pitch, 1.0f);
}

TEST_F(VertigyroPlayerControllerTest, DraggingOverTheFreeCameraLooksAndZooms)
{
    OpenPanel();
    Replay->CameraView = EVertigyroReplayCameraView::Free;
    // Places the cursor with a zero delta first, so the press brings no look movement of its own.
    City.Backend.QueueMouseMove(FVector2D(640.0, 360.0), FVector2D());
    City.Backend.QueueMouseButton(EKeys::RightMouseButton, true, FVector2D(640.0, 360.0));
    City.Pump();
    EXPECT_TRUE(City.Controller->bFreeCameraDragActive);
    EXPECT_FALSE(City.Controller->bShowMouseCursor);
    City.Backend.QueueMouseMove(FVector2D(650.0, 370.0), FVector2D(10.0, 10.0));
    City.Backend.QueueMouseWheel(1.0f);
    City.Pump();
    // Right is yaw; down, which the mouse axis reads as negative, pitches the view down.
    EXPECT_GT(Camera->PendingLookInput.X, 0.0);
    EXPECT_GT(Camera->PendingLookInput.Y, 0.0);
    // One wheel notch forward multiplies the field of view by 0.88, from 90 to 79.2 degrees.
    EXPECT_DOUBLE_EQ(Camera->TargetFieldOfView, 90.0 * 0.88);
    City.Backend.QueueMouseButton(EKeys::RightMouseButton, false, FVector2D(650.0, 370.0));
    City.Pump();
    EXPECT_FALSE(City.Controller->bFreeCameraDragActive);
    EXPECT_TRUE(City.Controller->bShowMouseCursor);

    // Full-screen review without the panel: the cursor stays away after the drag.
    City.Controller->ReplayPanelWidget.reset();
    Replay->bPanelOpen = false;
    Replay->State = EVertigyroReplayState::Reviewing;
    // Press and release reach the controller in one pump, so the drag is over again when the
    // cursor is checked.
    City.Backend.QueueMouseButton(EKeys::RightMouseButton, true, FVector2D(650.0, 370.0));
    City.Backend.QueueMouseButton(EKeys::RightMouseButton, false, FVector2D(650.0, 370.0));
    City.Pump();
    EXPECT_FALSE(City.Controller->bShowMouseCursor);

    // Over the live view a drag is the pawn's: no look input, the cursor as it was.
    Replay->State = EVertigyroReplayState::Idle;
    City.Controller->bShowMouseCursor = true;
    Camera->PendingLookInput = FVector2D::ZeroVector;
    City.Backend.QueueMouseButton(EKeys::RightMouseButton, true, FVector2D(650.0, 370.0));
    // CameraView is still Free; it is the Idle state together with the closed panel that makes
    // this the live view.
    City.Backend.QueueMouseMove(FVector2D(660.0, 370.0), FVector2D(10.0, 0.0));
    City.Pump();
    EXPECT_FALSE(City.Controller->bFreeCameraDragActive);
    EXPECT_TRUE(City.Controller->bShowMouseCursor);
    EXPECT_EQ(Camera->PendingLookInput, FVector2D::ZeroVector);
}

TEST_F(VertigyroPlayerControllerTest, ReviewKeysDriveTheTransportOnlyWhileReviewing)
{
    // Each row gives the state before the key and what must follow. A step moves one frame of 0.05
    // s, so 2.0 becomes 1.95 or 2.05, and playback is off afterwards; going to the start keeps it
    // running. In the last two rows the take is not under review, so the key changes nothing. The
    // panel stays closed throughout.
    const struct
    {
        const char* Name;
        FKey Key;
        EVertigyroReplayState State;
        bool bPlayingBefore;
        bool bPlayingAfter;
        float PlayheadAfter;
    } Cases[] = {
        {"play", EKeys::P, EVertigyroReplayState::Reviewing, false, true, 2.0f},
        {"pause", EKeys::P, EVertigyroReplayState::Reviewing, true, false, 2.0f},
        {"step back", EKeys::Comma, EVertigyroReplayState::Reviewing, true, false, 1.95f},
        {"step forward", EKeys::Period, EVertigyroReplayState::Reviewing, false, false, 2.05f},
        {"to the start", EKeys::Home, EVertigyroReplayState::Reviewing, true, true, 0.0f},
        {"play while recording", EKeys::P, EVertigyroReplayState::Recording, false, false, 2.0f},
        {"step while idle", EKeys::Comma, EVertigyroReplayState::Idle, true, true, 2.0f},
    };
    // A take of 4.95 s, so that play and the steps have room; no real time passes between keys.
    Replay->Clip.FrameCount = 100;
    Replay->SetClockForTesting([] { return 0.0; });
    for (const auto& Case : Cases)
    {
        // State, playing flag and playhead are set anew for each row, so no row depends on the one
        // before it.
        Replay->State = Case.State;
        Replay->bPlaying = Case.bPlayingBefore;
        Replay->PlayheadSeconds = 2.0f;
        Press(Case.Key);
        EXPECT_EQ(Replay->IsPlaying(), Case.bPlayingAfter) << Case.Name;
        EXPECT_FLOAT_EQ(Replay->GetPlayhead(), Case.PlayheadAfter) << Case.Name;
    }
}

TEST_F(VertigyroPlayerControllerTest, MenuKeysAreSwallowedAndHideHudWorksWithThePanelOpen)
{
    // With neither a panel nor a review, U is ignored.
    Press(EKeys::U);
    EXPECT_FALSE(Replay->IsHudHidden());
    OpenPanel();
    int32 Changes = 0;
    // One notification per toggle is expected, so a change reported twice would push the count
    // past 2.
    const FDelegateHandle Counting = Replay->OnChanged.AddLambda([&Changes] { ++Changes; });
    Press(EKeys::U);
    EXPECT_TRUE(Replay->IsHudHidden());
    Press(EKeys::U);
    EXPECT_FALSE(Replay->IsHudHidden());
    EXPECT_EQ(Changes, 2);
    // The city's end closes the panel, which notifies after this test's counter is gone.
    Replay->OnChanged.Remove(Counting);
    ASSERT_TRUE(City.Controller->SetPause(true));
    // Escape has to open the menu in a paused game as well. The pawn counts the Escape presses it
    // sees, and the 0 at the end shows that the controller kept this one to itself.
    Press(EKeys::Escape);
    EXPECT_EQ(City.Controller->CurrentScreen, EVertigyroSettingsScreen::Menu);
    City.Controller->CloseSettingsMenu();
    ASSERT_TRUE(City.Controller->SetPause(true));
    // The HUD was visible again after the two presses above, so this one hides it, now in a paused
    // game.
    Press(EKeys::U);
    EXPECT_TRUE(Replay->IsHudHidden());
    EXPECT_EQ(City.Pawn->EscapePresses, 0);
}

TEST_F(VertigyroPlayerControllerTest, LeavingTheAppReleasesAHeldKeyThroughThePawnsBinding)
{
    // Only the press is sent. No release follows, so the later change of bHoldHeld can only come
    // from the deactivation.
    Hold(EKeys::H, true);
    ASSERT_TRUE(City.Pawn->bHoldHeld);
    // Becoming active must not release anything; only losing the activation does.
    City.App().OnApplicationActivationStateChanged().Broadcast(true);
    EXPECT_TRUE(City.Pawn->bHoldHeld);
    City.App().OnApplicationActivationStateChanged().Broadcast(false);
    EXPECT_FALSE(City.Pawn->bHoldHeld);
}

TEST_F(VertigyroPlayerControllerTest, TwoCitiesInARowLeaveOneProcessorAndTheOldOneDoesNothing)
{
    // Holding a reference keeps the first processor alive after its city has closed, so that it
    // can still be called below.
    const std::shared_ptr<FVertigyroKeyboardFocusProcessor> First = City.Controller->InputProcessor;
    std::string Error;
    ASSERT_TRUE(City.Reopen(Error)) << Error;
    ASSERT_TRUE(City.Reopen(Error)) << Error;
    // A closing city has to take its own processor out again; otherwise two reopenings would leave
    // 3.
    EXPECT_EQ(City.App().GetNumInputPreProcessors(), 1);
    EXPECT_NE(City.Controller->InputProcessor, First);
    // The first city's controller is gone: its processor takes nothing and touches nothing.
    const FKeyEvent Thumbstick(EKeys::Gamepad_LeftThumbstick, FModifierKeysState(), 0, false, 0, City.PadId);
    EXPECT_FALSE(First->HandleKeyDownEvent(City.App(), Thumbstick));
    First->Tick(0.016f, City.App(), nullptr);
    EXPECT_FALSE(City.Controller->bControllerHelpToggled);
    // The live one still answers, and a deactivation reaches the live controller only.
    EXPECT_TRUE(City.Controller->InputProcessor->HandleKeyDownEvent(City.App(), Thumbstick));
    // Counted from here because earlier events may have flushed already. Exactly one more means
    // the live controller reacts once.
    const int32 Flushes = City.Controller->FlushPressedKeysCount;
    City.App().OnApplicationActivationStateChanged().Broadcast(false);
    EXPECT_EQ(City.Controller->FlushPressedKeysCount, Flushes + 1);
}

TEST(VertigyroPlayerControllerDefaults, ShippedKeysOfTheControllerAreNoPawnKeys)
{
    FTemporaryFolder Folder;
    // Sends the user configuration to an empty temporary folder, so that key changes saved on the
    // machine running the test cannot replace the shipped ones.
    FScopedEnvironmentVariable ConfigHome("XDG_CONFIG_HOME", Folder.File("UserConfig"));
    FScopedInputSettings Scoped;
    FConfigCacheIni Cache;
    FConfigCacheIni* const Previous = GConfig;
    // GConfig now points at a local object. Up to the restore below there must be no fatal
    // assertion, as it would return early and leave the global pointing at a destroyed cache.
    GConfig = &Cache;
    InitializeConfigFilenames();
    Scoped.Settings.LoadFromConfig();
    // These are the controller's own actions; any other action, and each axis, is collected as a
    // key they must not share. The view cycle key V has no entry here, as it reaches the pawn too.
    const std::map<std::string, std::string> Expected = {
        {"VertigyroSettingsMenu", "Escape"},  {"VertigyroReplayPanel", "Tab"},
        {"VertigyroReplayPlayPause", "P"},    {"VertigyroReplayBookmark", "M"},
        {"VertigyroReplayStepBack", "Comma"}, {"VertigyroReplayStepForward", "Period"},
        {"VertigyroReplayGoToStart", "Home"}, {"VertigyroReplayHideHud", "U"},
    };
    std::map<std::string, std::string> ControllerKeys;
    std::set<std::string> OtherKeys;
    for (const FInputActionKeyMapping& Mapping : Scoped.Settings.GetActionMappings())
    {
        const std::string Name = Mapping.ActionName.ToString();
        if (Expected.contains(Name))
        {
            ControllerKeys[Name] = Mapping.Key.ToString();
        }
        else
        {
            OtherKeys.insert(Mapping.Key.ToString());
        }
    }
    for (const FInputAxisKeyMapping& Mapping : Scoped.Settings.GetAxisMappings())
    {
        OtherKeys.insert(Mapping.Key.ToString());
    }
    // The pointer goes back first, then the file names, then the settings are loaded again, so
    // that later tests see the earlier configuration. The checks come after this because they need
    // only the two local collections.
    GConfig = Previous;
    InitializeConfigFilenames();
    Scoped.Settings.LoadFromConfig();

    EXPECT_EQ(ControllerKeys, Expected);
    // Equal maps only show that the right keys are bound, so each key is also looked up among the
    // others to find a clash.
    for (const auto& [Action, Key] : ControllerKeys)
    {
        EXPECT_FALSE(OtherKeys.contains(Key)) << Action << " shares " << Key;
    }
}
