/*
 * Drives a possessed helicopter pawn with simulated keys and axes and reads back the state the
 * controls leave on it. Map and MapAction bind keys, Press, Release and Axis change the input, and
 * Frame lets the player process it, so a test calls Frame before it reads the result; after Tap
 * the result can be read at once. Some tests skip the input and set pawn fields before calling a
 * control method directly. The last test uses no pawn and loads the default input settings from a
 * config cache of its own.
 */
#include "VertigyroRadoda/Flight/Controls/HelicopterControlsRig.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogCapture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Input/Mappings/InputSettings.h"
#include "Replay/VertigyroReplaySubsystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace
{
// Protected inheritance makes the rig's pawn, player and key helpers available to the test bodies,
// which derive from this class. GoogleTest builds a new fixture, and so a new rig, for each test.
class VertigyroHelicopterControlsTest : public testing::Test, protected FHelicopterControlsRig
{
};
} // namespace

TEST_F(VertigyroHelicopterControlsTest, AxesClampFlagAndZoomAsDelivered)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // One analog key per axis so each value arrives unchanged.
    Map("VertigyroCollective", EKeys::Gamepad_LeftTriggerAxis);
    // Each axis has a key of its own, so the key named in a table row decides which handler
    // receives the value.
    Map("VertigyroCameraZoom", EKeys::Gamepad_RightTriggerAxis);
    Map("VertigyroMouseLookYaw", EKeys::Gamepad_LeftTrigger);
    Map("VertigyroControllerLeftTrigger", EKeys::Gamepad_RightTrigger);
    struct FCase
    {
        const char* Name;
        FKey Key;
        float Value;
        // Zoom before the frame. An axis value of +1 lowers it by 0.08, so 0.5 becomes 0.42; -20
        // pushes it the other way and stops at 1.
        float Zoom;
        // A pointer to member, so one loop can check a different pawn field for each row.
        float AVertigyroHelicopterPawn::*Member;
        float Expected;
        // The collective counts as a held key only beyond 0.25: exactly 0.25 sets neither flag,
        // 0.3 sets up, and -3, clamped to -1, sets down. Rows for other axes expect both flags to
        // stay false.
        bool bUp, bDown;
    };
    // clang-format off
    const FCase Cases[] = {
        {"collective 0.2 sends no key", EKeys::Gamepad_LeftTriggerAxis, 0.2f, 0.5f, &AVertigyroHelicopterPawn::CollectiveAxisInput, 0.2f, false, false},
        {"collective exactly 0.25 sends no key", EKeys::Gamepad_LeftTriggerAxis, 0.25f, 0.5f, &AVertigyroHelicopterPawn::CollectiveAxisInput, 0.25f, false, false},
        {"collective 0.3 is up", EKeys::Gamepad_LeftTriggerAxis, 0.3f, 0.5f, &AVertigyroHelicopterPawn::CollectiveAxisInput, 0.3f, true, false},
        {"collective -3 is clamped and down", EKeys::Gamepad_LeftTriggerAxis, -3.0f, 0.5f, &AVertigyroHelicopterPawn::CollectiveAxisInput, -1.0f, false, true},
        {"collective NaN counts as 0", EKeys::Gamepad_LeftTriggerAxis, NaN, 0.5f, &AVertigyroHelicopterPawn::CollectiveAxisInput, 0.0f, false, false},
        {"zoom +1 from 0.5", EKeys::Gamepad_RightTriggerAxis, 1.0f, 0.5f, &AVertigyroHelicopterPawn::CameraZoomAlpha, 0.42f, false, false},
        {"zoom 0 is ignored", EKeys::Gamepad_RightTriggerAxis, 0.0f, 0.5f, &AVertigyroHelicopterPawn::CameraZoomAlpha, 0.5f, false, false},
        {"zoom stays inside 0..1", EKeys::Gamepad_RightTriggerAxis, -20.0f, 0.5f, &AVertigyroHelicopterPawn::CameraZoomAlpha, 1.0f, false, false},
        {"zoom NaN is ignored", EKeys::Gamepad_RightTriggerAxis, NaN, 0.5f, &AVertigyroHelicopterPawn::CameraZoomAlpha, 0.5f, false, false},
        {"mouse deltas are not clamped", EKeys::Gamepad_LeftTrigger, 7.5f, 0.5f, &AVertigyroHelicopterPawn::MouseLookYawDelta, 7.5f, false, false},
        {"triggers clamp to 0..1", EKeys::Gamepad_RightTrigger, -0.5f, 0.5f, &AVertigyroHelicopterPawn::ControllerLeftTrigger, 0.0f, false, false},
    };
    // clang-format on
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Pawn->CameraZoomAlpha = Case.Zoom;
        Axis(Case.Key, Case.Value);
        Frame();
        EXPECT_FLOAT_EQ(Pawn->*Case.Member, Case.Expected);
        EXPECT_EQ(Pawn->bCollectiveUpKeyHeld, Case.bUp);
        EXPECT_EQ(Pawn->bCollectiveDownKeyHeld, Case.bDown);
        // Back to rest, so a held collective flag does not leak into the next row. A zoom axis of
        // 0 changes nothing, and the zoom is set again at the top of the loop.
        Axis(Case.Key, 0.0f);
        Frame();
    }
}

TEST_F(VertigyroHelicopterControlsTest, FixedKeysSetAimDispatchAndChords)
{
    Press(EKeys::NumPadEight);
    Frame();
    EXPECT_EQ(Pawn->SpotlightKeyAimVertical, -1.0f);
    // Eight is still down here. The newer press replaces the older one; if the two were summed,
    // the result would be 0.
    Press(EKeys::NumPadTwo);
    Frame();
    EXPECT_EQ(Pawn->SpotlightKeyAimVertical, 1.0f);
    Release(EKeys::NumPadTwo);
    Frame();
    EXPECT_EQ(Pawn->SpotlightKeyAimVertical, 0.0f) << "a release centres even with the other key held";

    // F4 sends unit 1 and Shift turns the same key into a clear. Shift+F5 clears the chase variant
    // of that unit, and F2 sends unit 0.
    Tap(EKeys::F4);
    Press(EKeys::LeftShift);
    Tap(EKeys::F4);
    Tap(EKeys::F5);
    Release(EKeys::LeftShift);
    Tap(EKeys::F2);
    EXPECT_EQ(Pawn->Calls, (std::vector<std::string>{"Send 1", "Clear 1", "Clear 1 chase", "Send 0"}));

    // D alone must not touch the panel. With Ctrl and Alt held, the same key hides it further
    // down.
    Tap(EKeys::D);
    EXPECT_FALSE(Pawn->bShowHelicopterDebugPanel);
    Press(EKeys::LeftControl);
    Press(EKeys::LeftAlt);
    Tap(EKeys::M);
    EXPECT_TRUE(Pawn->bShowHelicopterDebugPanel) << "Ctrl+Alt+M without flaps shows the debug panel";
    Tap(EKeys::M);
    EXPECT_TRUE(Pawn->bShowHelicopterDebugPanel) << "and a second press leaves it shown";
    Tap(EKeys::D);
    EXPECT_FALSE(Pawn->bShowHelicopterDebugPanel);
    Release(EKeys::LeftControl);
    Release(EKeys::LeftAlt);

    // One key both selects the megaphone and sets its message.
    Tap(EKeys::F8);
    EXPECT_EQ(Pawn->SelectedTool, EVertigyroHelicopterTool::Megaphone);
    EXPECT_EQ(Pawn->SelectedMegaphoneMessage, 2);
}

TEST_F(VertigyroHelicopterControlsTest, DragCountsEveryHeldBindingAndNeverGoesNegative)
{
    // Two keys share the action, which is why the pawn counts holds. With a plain flag, letting go
    // of Z would end the drag while the mouse button is still down.
    MapAction("VertigyroCameraDrag", EKeys::RightMouseButton);
    MapAction("VertigyroCameraDrag", EKeys::Z);
    Press(EKeys::RightMouseButton);
    Press(EKeys::Z);
    Frame();
    EXPECT_EQ(Pawn->CameraDragHoldCount, 2);
    Release(EKeys::Z);
    Frame();
    EXPECT_EQ(Pawn->CameraDragHoldCount, 1);
    EXPECT_TRUE(Pawn->bCameraDragHeld);
    Release(EKeys::RightMouseButton);
    Frame();
    EXPECT_EQ(Pawn->CameraDragHoldCount, 0);
    EXPECT_FALSE(Pawn->bCameraDragHeld);
}

TEST_F(VertigyroHelicopterControlsTest, PauseFromThePadDropsHeldInputAndReadsItAgainOnResume)
{
    Map("VertigyroControllerLeftTrigger", EKeys::Gamepad_LeftTriggerAxis);
    Map("VertigyroControllerRightTrigger", EKeys::Gamepad_RightTriggerAxis);
    Axis(EKeys::Gamepad_LeftTriggerAxis, 0.8f);
    Axis(EKeys::Gamepad_RightTriggerAxis, 0.6f);
    // The thumbstick is the modifier and the left shoulder opens the tool wheel. All of these stay
    // down through the pause.
    Press(EKeys::Gamepad_RightThumbstick);
    Press(EKeys::Gamepad_FaceButton_Bottom);
    Press(EKeys::Gamepad_LeftShoulder);
    Frame();
    ASSERT_EQ(Pawn->ControllerLeftTrigger, 0.8f);
    ASSERT_EQ(Pawn->RadialMenuState, EVertigyroRadialMenuState::ToolWheel);

    // Pausing clears the pawn's copies of the input although the pad has not let go of anything.
    Tap(EKeys::Gamepad_Special_Right);
    ASSERT_TRUE(Player->IsPaused());
    EXPECT_EQ(Pawn->RadialMenuState, EVertigyroRadialMenuState::None);
    EXPECT_EQ(Pawn->ControllerLeftTrigger, 0.0f);
    EXPECT_FALSE(Pawn->bControllerModifierHeld);
    // Nothing else of the pawn's runs while paused.
    Tap(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_FALSE(Pawn->bFaceBottomHeld);

    // No new Axis or Press comes before the checks, so the values can only have been read again
    // from the keys still held.
    Tap(EKeys::Gamepad_Special_Right);
    EXPECT_FALSE(Player->IsPaused());
    EXPECT_FLOAT_EQ(Pawn->ControllerLeftTrigger, 0.8f);
    EXPECT_FLOAT_EQ(Pawn->ControllerRightTrigger, 0.6f);
    EXPECT_TRUE(Pawn->bControllerModifierHeld);
}

TEST_F(VertigyroHelicopterControlsTest, CameraCyclesUnlessTheReplayPanelIsOpen)
{
    // Not zero, so that the reset done by changing the camera is visible.
    Pawn->CameraYawOffsetDeg = 30.0f;
    // The craft starts in Chase, so four taps go once round and return to it.
    for (EVertigyroCameraMode Expected : {EVertigyroCameraMode::Orbit, EVertigyroCameraMode::Rescue,
                                          EVertigyroCameraMode::Cockpit, EVertigyroCameraMode::Chase})
    {
        Tap(EKeys::Gamepad_Special_Left);
        EXPECT_EQ(Pawn->CameraMode, Expected);
    }
    EXPECT_EQ(Pawn->CameraYawOffsetDeg, 0.0f);
    UVertigyroReplaySubsystem* Replay = UVertigyroReplaySubsystem::Get(Pawn);
    ASSERT_NE(Replay, nullptr);
    Replay->bPanelOpen = true;
    // Without the open panel this call would move on to Orbit.
    Pawn->CycleCameraMode();
    EXPECT_EQ(Pawn->CameraMode, EVertigyroCameraMode::Chase);
}

TEST_F(VertigyroHelicopterControlsTest, PadTickPansAndZoomsOnlyInModifierMode)
{
    // Fields are set by hand and the tick is called directly, so no input frame overwrites them.
    // Without the modifier the right trigger raises the collective and leaves the zoom alone.
    Pawn->ControllerRightTrigger = 1.0f;
    Pawn->ControllerRightY = 0.5f;
    Pawn->CameraZoomAlpha = 0.5f;
    Pawn->TickGamepadControls(1.0f);
    EXPECT_TRUE(Pawn->bPadCollectiveUp);
    EXPECT_EQ(Pawn->CameraZoomAlpha, 0.5f);

    Pawn->bControllerModifierHeld = true;
    Pawn->TickGamepadControls(0.5f);
    EXPECT_FALSE(Pawn->bPadCollectiveUp);
    // Half a second takes 0.1625 off the zoom and leaves 0.3375. Pushing the stick to a positive
    // value pans in the negative direction.
    EXPECT_FLOAT_EQ(Pawn->CameraZoomAlpha, 0.5f - 0.5f * 0.65f * 0.5f);
    EXPECT_FLOAT_EQ(Pawn->CameraPanOffsetCm[0], -260.0f);

    // The pan offsets are kept per camera: entry 0 belongs to Chase and entry 3 to Cockpit, which
    // must not pan.
    Pawn->CameraMode = EVertigyroCameraMode::Cockpit;
    Pawn->TickGamepadControls(10.0f);
    EXPECT_EQ(Pawn->CameraPanOffsetCm[3], 0.0f);
    Pawn->CameraMode = EVertigyroCameraMode::Chase;
    // At 260 per half second, ten more seconds would pass -5000, so -900 is the limit being
    // checked. The zoom has run to its lower end by then too.
    Pawn->TickGamepadControls(10.0f);
    EXPECT_FLOAT_EQ(Pawn->CameraPanOffsetCm[0], -900.0f);
    EXPECT_EQ(Pawn->CameraZoomAlpha, 0.0f);

    // Inside a wheel the modifier means nothing: the triggers move the collective again.
    Pawn->RadialMenuState = EVertigyroRadialMenuState::DispatchWheel;
    Pawn->TickGamepadControls(1.0f);
    EXPECT_TRUE(Pawn->bPadCollectiveUp);
}

TEST_F(VertigyroHelicopterControlsTest, LeavesOnlyWhenLandedCloseToTheGround)
{
    MapAction("VertigyroInteract", EKeys::X);
    // Three taps and one exit. The first fails in the air, the second because 46.5 is too high
    // even when landed, and 46.0 is accepted.
    Pawn->bIsLanded = false;
    Tap(EKeys::X);
    Pawn->bIsLanded = true;
    Pawn->GroundClearanceCm = 46.5f;
    Tap(EKeys::X);
    Pawn->GroundClearanceCm = 46.0f;
    Tap(EKeys::X);
    EXPECT_EQ(Pawn->Calls, std::vector<std::string>{"Exit"});
}

TEST_F(VertigyroHelicopterControlsTest, PossessingAgainBindsOnce)
{
    // If the second possession bound the keys again, one tap would step the camera twice and end
    // on Rescue.
    Player->UnPossess();
    Player->Possess(Pawn);
    Tap(EKeys::Gamepad_Special_Left);
    EXPECT_EQ(Pawn->CameraMode, EVertigyroCameraMode::Orbit);
}

TEST(VertigyroDefaultInputIni, LoadsCleanWithEveryAxisAndAction)
{
    FTemporaryFolder Folder;
    // Points the user's config folder into an empty temporary one, so settings saved on the
    // machine running the test cannot mix with the defaults.
    FScopedEnvironmentVariable ConfigHome("XDG_CONFIG_HOME", Folder.File("UserConfig"));
    FScopedInputSettings Scoped;
    FConfigCacheIni Cache;
    // The global will point at a local object, so it has to be restored before this function
    // returns. Nothing in between is an ASSERT, which could leave early.
    FConfigCacheIni* const Previous = GConfig;
    GConfig = &Cache;
    InitializeConfigFilenames();
    FLogCapture Log(true);
    Scoped.Settings.LoadFromConfig();
    // Sets, because several keys may be mapped to one name. The counts below are distinct names,
    // not mappings.
    std::set<std::string> Axes;
    std::set<std::string> Actions;
    for (const FInputAxisKeyMapping& Mapping : Scoped.Settings.GetAxisMappings())
    {
        Axes.insert(Mapping.AxisName.ToString());
    }
    for (const FInputActionKeyMapping& Mapping : Scoped.Settings.GetActionMappings())
    {
        Actions.insert(Mapping.ActionName.ToString());
    }
    // Copied before the settings are loaded a second time, so that lines from the restoring load
    // are not judged.
    const std::vector<FCapturedLogLine> Lines = Log.GetLines();
    GConfig = Previous;
    InitializeConfigFilenames();
    Scoped.Settings.LoadFromConfig();

    EXPECT_EQ(Axes.size(), 16u);
    EXPECT_EQ(Actions.size(), 18u);
    EXPECT_TRUE(Axes.contains("VertigyroControllerRightTrigger"));
    EXPECT_TRUE(Actions.contains("VertigyroResetAircraft"));
    for (const FCapturedLogLine& Line : Lines)
    {
        // A larger verbosity value is less severe, so this rejects warnings, errors and fatal
        // lines.
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Line;
    }
}
