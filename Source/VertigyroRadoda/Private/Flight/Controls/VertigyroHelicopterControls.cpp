/*
 * Connects keyboard, mouse and gamepad to the pawn. SetupPlayerInputComponent binds each input
 * either to a method or to a small lambda that stores a value in a field of the pawn.
 * TickGamepadControls then turns the stored pad values into collective flags, camera zoom and
 * camera pan. Because the fields keep their value until the next event, ClearInputState and
 * ReleaseHeldPadInput exist to reset them when releases may not arrive, as around a pause.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "Flight/Controls/VertigyroMenuPause.h"
#include "Input/InputComponent.h"
#include "Input/Keys/Keys.h"
#include "Replay/Hooks/VertigyroReplayView.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far the collective axis must move before it also counts as a held key.
constexpr float CollectiveKeyThreshold = 0.25f;
// Zoom input at or below this size is treated as no input.
constexpr float ZoomEpsilon = 1e-8f;
// The zoom runs from 0 to 1, so 12.5 wheel steps cover the whole range.
constexpr float ZoomAlphaPerWheelStep = 0.08f;
constexpr int32 MapZoomStep = 1;

// These numbers go to RequestDispatch as the service and must agree with those of the console's
// dispatch commands.
constexpr int32 DispatchFireTruck = 0;
constexpr int32 DispatchPolice = 1;
constexpr int32 DispatchAmbulance = 2;
constexpr int32 MegaphoneMessageCount = 5;

using FAction = FInputActionHandlerSignature;
} // namespace

// Rebuilds the complete set of bindings on the given component. The lambdas capture this pawn by
// pointer, so the bindings are only valid while it lives.
void AVertigyroHelicopterPawn::SetupPlayerInputComponent(UInputComponent* Input)
{
    if (!Input)
    {
        return;
    }
    // Every possession sets the pawn up again on the same component; doubled toggles would cancel.
    Input->ClearAllBindings();
    using Self = AVertigyroHelicopterPawn;
    // Each call of the axis overwrites the field, so it holds the latest value and not a sum. The
    // member pointer and the limits are captured by value, because these locals are gone when the
    // axis fires.
    const auto BindClamped = [this, Input](const char* Axis, float Self::*Member, float Min, float Max)
    {
        Input->BindAxis(Axis,
                        FInputAxisHandlerSignature::CreateLambda([this, Member, Min, Max](float Value)
                                                                 { this->*Member = ClampAxisValue(Value, Min, Max); }));
    };
    // Mouse movement is a distance and not a stick position, so it has no fixed range to be
    // clamped to.
    const auto BindRaw = [this, Input](const char* Axis, float Self::*Member)
    {
        Input->BindAxis(
            Axis, FInputAxisHandlerSignature::CreateLambda([this, Member](float Value) { this->*Member = Value; }));
    };
    BindClamped("VertigyroPitch", &Self::PitchAxisInput, -1.0f, 1.0f);
    BindClamped("VertigyroRoll", &Self::RollAxisInput, -1.0f, 1.0f);
    BindClamped("VertigyroYaw", &Self::YawAxisInput, -1.0f, 1.0f);
    Input->BindAxis("VertigyroCollective", FInputAxisHandlerSignature::CreateLambda(
                                               [this](float Value)
                                               {
                                                   // One axis feeds both an analog value and two key
                                                   // flags. 0.3 sets the up flag, -0.3 the down flag,
                                                   // and exactly 0.25 neither. The flags are worked out
                                                   // from the clamped value, so a NaN clears both.
                                                   CollectiveAxisInput = ClampAxisValue(Value, -1.0f, 1.0f);
                                                   bCollectiveUpKeyHeld = CollectiveAxisInput > CollectiveKeyThreshold;
                                                   bCollectiveDownKeyHeld =
                                                       CollectiveAxisInput < -CollectiveKeyThreshold;
                                               }));
    BindClamped("VertigyroLookYaw", &Self::LookYawAxisInput, -1.0f, 1.0f);
    BindClamped("VertigyroLookPitch", &Self::LookPitchAxisInput, -1.0f, 1.0f);
    BindRaw("VertigyroMouseLookYaw", &Self::MouseLookYawDelta);
    BindRaw("VertigyroMouseLookPitch", &Self::MouseLookPitchDelta);
    Input->BindAxis("VertigyroCameraZoom", FInputAxisHandlerSignature::CreateLambda(
                                               [this](float Value)
                                               {
                                                   // A NaN let through here would stay in
                                                   // CameraZoomAlpha, since each later step starts from
                                                   // the old value. A positive step lowers the alpha:
                                                   // from 0.5, one step gives 0.42.
                                                   if (std::isfinite(Value) && std::abs(Value) > ZoomEpsilon)
                                                   {
                                                       CameraZoomAlpha = std::clamp(
                                                           CameraZoomAlpha - Value * ZoomAlphaPerWheelStep, 0.0f, 1.0f);
                                                   }
                                               }));
    BindClamped("VertigyroRopeAdjust", &Self::RopeAdjustAxisInput, -1.0f, 1.0f);
    BindClamped("VertigyroControllerLeftX", &Self::ControllerLeftX, -1.0f, 1.0f);
    BindClamped("VertigyroControllerLeftY", &Self::ControllerLeftY, -1.0f, 1.0f);
    BindClamped("VertigyroControllerRightX", &Self::ControllerRightX, -1.0f, 1.0f);
    BindClamped("VertigyroControllerRightY", &Self::ControllerRightY, -1.0f, 1.0f);
    BindClamped("VertigyroControllerRightTrigger", &Self::ControllerRightTrigger, 0.0f, 1.0f);
    BindClamped("VertigyroControllerLeftTrigger", &Self::ControllerLeftTrigger, 0.0f, 1.0f);

    // Counts presses, so an action bound to several keys stays held until the last is let go: two
    // presses and one release leave 1, still held. A release without a press stops at 0 and cannot
    // cancel a later press.
    const auto HoldCounter = [this](int32 Self::*Count, bool Self::*Held, bool bPressed)
    {
        return FAction::CreateLambda(
            [this, Count, Held, bPressed]
            {
                this->*Count = bPressed ? this->*Count + 1 : std::max(this->*Count - 1, 0);
                this->*Held = this->*Count != 0;
            });
    };
    Input->BindAction("VertigyroToggleRope", IE_Pressed, this, &Self::ToggleRopeFromDebugPanel);
    // Press and release are bound as a pair, here and for the bucket and the cannon, because the
    // start methods begin a use that lasts until its stop method is called.
    Input->BindAction("VertigyroReleaseWater", IE_Pressed, this, &Self::StartPrimaryToolUse);
    Input->BindAction("VertigyroReleaseWater", IE_Released, this, &Self::StopPrimaryToolUse);
    Input->BindAction("VertigyroBucketDump", IE_Pressed, this, &Self::StartBucketDump);
    Input->BindAction("VertigyroBucketDump", IE_Released, this, &Self::StopBucketDump);
    Input->BindAction("VertigyroWaterCannon", IE_Pressed, this, &Self::StartWaterCannon);
    Input->BindAction("VertigyroWaterCannon", IE_Released, this, &Self::StopWaterCannon);
    Input->BindAction("VertigyroInteract", IE_Pressed, this, &Self::TryExitHelicopter);
    Input->BindAction("VertigyroCameraDrag", IE_Pressed,
                      HoldCounter(&Self::CameraDragHoldCount, &Self::bCameraDragHeld, true));
    Input->BindAction("VertigyroCameraDrag", IE_Released,
                      HoldCounter(&Self::CameraDragHoldCount, &Self::bCameraDragHeld, false));
    Input->BindAction("VertigyroCameraPan", IE_Pressed,
                      HoldCounter(&Self::CameraPanHoldCount, &Self::bCameraPanHeld, true));
    Input->BindAction("VertigyroCameraPan", IE_Released,
                      HoldCounter(&Self::CameraPanHoldCount, &Self::bCameraPanHeld, false));
    Input->BindAction("VertigyroCycleCamera", IE_Pressed, this, &Self::CycleCameraMode);
    Input->BindAction("VertigyroSearchLight", IE_Pressed, this, &Self::ToggleSearchLight);
    Input->BindAction("VertigyroResetAircraft", IE_Pressed, this, &Self::ResetAircraft);

    // Wraps a function that takes the pawn as a key action, which lets a binding pass fixed
    // arguments to a method.
    const auto Call = [this](auto Function) { return FAction::CreateLambda([this, Function] { Function(*this); }); };
    const auto SetFlag = [this](bool Self::*Flag, bool bValue)
    { return FAction::CreateLambda([this, Flag, bValue] { this->*Flag = bValue; }); };
    const auto SetAim = [this](float Self::*Aim, float Value)
    { return FAction::CreateLambda([this, Aim, Value] { this->*Aim = Value; }); };

    Input->BindKey(EKeys::Equals, IE_Pressed, Call([](Self& P) { P.AdjustMapPanelZoom(MapZoomStep); }));
    Input->BindKey(EKeys::Hyphen, IE_Pressed, Call([](Self& P) { P.AdjustMapPanelZoom(-MapZoomStep); }));
    // Each wheel opens while its shoulder button goes down and commits when the button comes up,
    // so the choice is made in between.
    Input->BindKey(EKeys::Gamepad_RightShoulder, IE_Pressed, this, &Self::OpenDispatchWheel);
    Input->BindKey(EKeys::Gamepad_RightShoulder, IE_Released, this, &Self::CommitDispatchWheel);
    Input->BindKey(EKeys::Gamepad_LeftShoulder, IE_Pressed, this, &Self::OpenToolWheel);
    Input->BindKey(EKeys::Gamepad_LeftShoulder, IE_Released, this, &Self::CommitToolWheel);
    // Only records that the stick is pressed. IsGamepadModifierMode decides whether this has any
    // effect at the moment.
    Input->BindKey(EKeys::Gamepad_RightThumbstick, IE_Pressed, SetFlag(&Self::bControllerModifierHeld, true));
    Input->BindKey(EKeys::Gamepad_RightThumbstick, IE_Released, SetFlag(&Self::bControllerModifierHeld, false));
    // The press goes through a handler, while the release just drops the held flag, so a release
    // has no effect beyond that whatever the press did.
    Input->BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, this, &Self::OnFaceButtonBottomPressed);
    Input->BindKey(EKeys::Gamepad_FaceButton_Bottom, IE_Released, SetFlag(&Self::bFaceBottomHeld, false));
    Input->BindKey(EKeys::Gamepad_FaceButton_Left, IE_Pressed, this, &Self::OnFaceButtonLeftPressed);
    // Ends the same tool use as the release of the water action does.
    Input->BindKey(EKeys::Gamepad_FaceButton_Left, IE_Released, this, &Self::StopPrimaryToolUse);
    Input->BindKey(EKeys::Gamepad_FaceButton_Right, IE_Pressed, this, &Self::OnFaceButtonRightPressed);
    Input->BindKey(EKeys::Gamepad_FaceButton_Right, IE_Released, SetFlag(&Self::bFaceRightHeld, false));
    Input->BindKey(EKeys::Gamepad_FaceButton_Top, IE_Pressed, this, &Self::OnFaceButtonTopPressed);
    Input->BindKey(EKeys::Gamepad_Special_Left, IE_Pressed, this, &Self::OnSpecialLeftPressed);
    // The last column is the direction number that OnDPadPressed receives: up 0, down 1, left 2,
    // right 3.
    const struct
    {
        FKey Key;
        bool Self::*Held;
        int32 Direction;
    } DPad[] = {
        {EKeys::Gamepad_DPad_Up, &Self::bDPadUpHeld, 0},
        {EKeys::Gamepad_DPad_Down, &Self::bDPadDownHeld, 1},
        {EKeys::Gamepad_DPad_Left, &Self::bDPadLeftHeld, 2},
        {EKeys::Gamepad_DPad_Right, &Self::bDPadRightHeld, 3},
    };
    for (const auto& Button : DPad)
    {
        // Copied out of the table so that the lambda captures a plain number; the table itself is
        // gone once this method returns.
        const int32 Direction = Button.Direction;
        Input->BindKey(Button.Key, IE_Pressed, Call([Direction](Self& P) { P.OnDPadPressed(Direction); }));
        Input->BindKey(Button.Key, IE_Released, SetFlag(Button.Held, false));
    }
    // The pause panel tells the player this button resumes, so it alone works while paused.
    Input->BindKey(EKeys::Gamepad_Special_Right, IE_Pressed, this, &Self::ToggleGamepadPause).bExecuteWhenPaused = true;
    // A release always centres its axis, even with the opposite key still down.
    Input->BindKey(EKeys::NumPadEight, IE_Pressed, SetAim(&Self::SpotlightKeyAimVertical, -1.0f));
    Input->BindKey(EKeys::NumPadEight, IE_Released, SetAim(&Self::SpotlightKeyAimVertical, 0.0f));
    Input->BindKey(EKeys::NumPadTwo, IE_Pressed, SetAim(&Self::SpotlightKeyAimVertical, 1.0f));
    Input->BindKey(EKeys::NumPadTwo, IE_Released, SetAim(&Self::SpotlightKeyAimVertical, 0.0f));
    Input->BindKey(EKeys::NumPadFour, IE_Pressed, SetAim(&Self::SpotlightKeyAimHorizontal, -1.0f));
    Input->BindKey(EKeys::NumPadFour, IE_Released, SetAim(&Self::SpotlightKeyAimHorizontal, 0.0f));
    Input->BindKey(EKeys::NumPadSix, IE_Pressed, SetAim(&Self::SpotlightKeyAimHorizontal, 1.0f));
    Input->BindKey(EKeys::NumPadSix, IE_Released, SetAim(&Self::SpotlightKeyAimHorizontal, 0.0f));
    Input->BindKey(EKeys::NumPadFive, IE_Pressed, this, &Self::ResetSpotlightAim);
    // The keys do not follow the unit numbers: F3 sends the ambulance (2) and F4 the police (1).
    // F5 sends the police as well, but as a chase.
    const struct
    {
        FKey Key;
        int32 UnitKind;
        bool bChase;
    } DispatchKeys[] = {
        {EKeys::F2, DispatchFireTruck, false},
        {EKeys::F3, DispatchAmbulance, false},
        {EKeys::F4, DispatchPolice, false},
        {EKeys::F5, DispatchPolice, true},
    };
    for (const auto& Entry : DispatchKeys)
    {
        const int32 UnitKind = Entry.UnitKind;
        const bool bChase = Entry.bChase;
        // Shift is read when the key goes down, not when the binding is made. It sets the clear
        // flag, so Shift with F2 calls the fire truck back instead of sending it.
        Input->BindKey(Entry.Key, IE_Pressed,
                       Call([UnitKind, bChase](Self& P) { P.RequestDispatch(UnitKind, bChase, P.IsLeftShiftHeld()); }));
    }
    // The megaphone menu names these keys for its five messages.
    const FKey MegaphoneKeys[MegaphoneMessageCount] = {EKeys::F6, EKeys::F7, EKeys::F8, EKeys::F9, EKeys::F10};
    // The message number is the position of its key in the array, so F6 sends 0 and F10 sends 4.
    for (int32 Message = 0; Message < MegaphoneMessageCount; ++Message)
    {
        Input->BindKey(MegaphoneKeys[Message], IE_Pressed,
                       Call([Message](Self& P) { P.SendMegaphoneMessage(Message); }));
    }
    // The three flags are Shift, Ctrl and Alt, which makes these chords Ctrl+Alt+D and Ctrl+Alt+M.
    Input->BindKey(FInputChord(EKeys::D, false, true, true), IE_Pressed, this, &Self::ToggleHelicopterDebugPanel);
    Input->BindKey(FInputChord(EKeys::M, false, true, true), IE_Pressed, this, &Self::VyrToggleFlapCalibration);
}

// Puts the listed axes, held flags and tool uses back to rest. A field that stores input and is
// not listed here keeps its value, so a new one has to be added by hand.
void AVertigyroHelicopterPawn::ClearInputState()
{
    for (float* Axis :
         {&PitchAxisInput, &RollAxisInput, &YawAxisInput, &CollectiveAxisInput, &LookYawAxisInput, &LookPitchAxisInput,
          &MouseLookYawDelta, &MouseLookPitchDelta, &ControllerLeftX, &ControllerLeftY, &ControllerRightX,
          &ControllerRightY, &ControllerLeftTrigger, &ControllerRightTrigger})
    {
        *Axis = 0.0f;
    }
    for (bool* Flag :
         {&bControllerModifierHeld, &bFaceBottomHeld, &bFaceRightHeld, &bDPadUpHeld, &bDPadDownHeld, &bDPadLeftHeld,
          &bDPadRightHeld, &bPadCollectiveUp, &bPadCollectiveDown, &bCollectiveUpKeyHeld, &bCollectiveDownKeyHeld,
          &bPrimaryToolHeld, &bPrimaryToolUsePending, &bBucketDumpHeld, &bWaterCannonHeld})
    {
        *Flag = false;
    }
    // A start or shutdown hold that was under way is dropped too and must begin again from zero.
    for (float* Engine : {&EngineStartTimer, &EngineShutdownTimer, &EngineStartHoldAlpha, &EngineShutdownHoldAlpha})
    {
        *Engine = 0.0f;
    }
    LastCollective = 0;
}

// A smaller reset for the moment of pausing: it touches pad fields only, so flags set by the
// keyboard stay as they are.
void AVertigyroHelicopterPawn::ReleaseHeldPadInput()
{
    for (bool* Flag : {&bFaceBottomHeld, &bFaceRightHeld, &bDPadUpHeld, &bDPadDownHeld, &bDPadLeftHeld, &bDPadRightHeld,
                       &bPadCollectiveUp, &bPadCollectiveDown, &bControllerModifierHeld})
    {
        *Flag = false;
    }
    ControllerLeftTrigger = 0.0f;
}

// An open dispatch or tool wheel suspends the modifier without forgetting it: if the stick is
// still held when the wheel closes, the mode is back at once.
bool AVertigyroHelicopterPawn::IsGamepadModifierMode() const
{
    return bControllerModifierHeld && RadialMenuState != EVertigyroRadialMenuState::DispatchWheel &&
           RadialMenuState != EVertigyroRadialMenuState::ToolWheel;
}

FVertigyroGamepadFlightInput AVertigyroHelicopterPawn::BuildCurrentGamepadFlightInput() const
{
    // With any radial menu open the two face buttons do not count as collective. The triggers are
    // passed on regardless.
    const bool bNoMenu = RadialMenuState == EVertigyroRadialMenuState::None;
    return BuildGamepadFlightInput(ControllerLeftX, ControllerLeftY, ControllerRightY, IsGamepadModifierMode(),
                                   ControllerLeftTrigger, ControllerRightTrigger, bNoMenu && bFaceBottomHeld,
                                   bNoMenu && bFaceRightHeld);
}

void AVertigyroHelicopterPawn::TickGamepadControls(float DeltaSeconds)
{
    const FVertigyroGamepadFlightInput Pad = BuildCurrentGamepadFlightInput();
    // Set before the early return below, so both flags are refreshed on each call. In modifier
    // mode Collective stays 0, which clears them and keeps the triggers from climbing while they
    // pan.
    bPadCollectiveUp = Pad.Collective > 0;
    bPadCollectiveDown = Pad.Collective < 0;
    if (!IsGamepadModifierMode())
    {
        return;
    }
    if (std::abs(Pad.CameraZoomInput) > ZoomEpsilon)
    {
        // Scaled by time, unlike the wheel's fixed step: a full stick at a rate of 0.5 per second
        // moves the alpha by 0.01 in a 0.02 second frame.
        CameraZoomAlpha = std::clamp(
            CameraZoomAlpha - Pad.CameraZoomInput * ControllerCameraZoomAlphaPerSecond * DeltaSeconds, 0.0f, 1.0f);
    }
    // The cockpit view has no pan.
    if (CameraMode != EVertigyroCameraMode::Cockpit && Pad.CameraPanDirection != 0)
    {
        // Each camera mode has its own offset, so panning one view leaves the others alone. The
        // enum value is the array index.
        float& Offset = CameraPanOffsetCm[static_cast<int32>(CameraMode)];
        Offset = std::clamp(Offset - static_cast<float>(Pad.CameraPanDirection) * ControllerCameraPanCmPerSecond *
                                         DeltaSeconds,
                            -CameraPanMaxOffsetCm, CameraPanMaxOffsetCm);
    }
}

void AVertigyroHelicopterPawn::CycleCameraMode()
{
    // While the replay panel is open the camera mode stays as it is.
    if (const IVertigyroReplayView* const Replay = UWorld::FindSubsystemFace<IVertigyroReplayView>(this);
        Replay && Replay->IsPanelOpen())
    {
        return;
    }
    // The remainder wraps the last mode round to the first, which needs the modes to be numbered
    // from 0 without gaps.
    const int32 Next = (static_cast<int32>(CameraMode) + 1) % VertigyroCameraModeCount;
    CameraMode = static_cast<EVertigyroCameraMode>(Next);
    if (CameraMode == EVertigyroCameraMode::Chase)
    {
        // Entering the chase view drops the yaw offset, so the view starts without a sideways turn
        // left over from before.
        CameraYawOffsetDeg = 0.0f;
    }
    // Called last so that it works from the new mode.
    UpdateCrosshairVisibility();
}

bool AVertigyroHelicopterPawn::IsLeftShiftHeld() const
{
    // Without a player controller there are no keys to ask, and Shift counts as up.
    const APlayerController* Player = GetController<APlayerController>();
    return Player && Player->IsInputKeyDown(EKeys::LeftShift);
}

void AVertigyroHelicopterPawn::ToggleHelicopterDebugPanel()
{
    bShowHelicopterDebugPanel = !bShowHelicopterDebugPanel;
    if (bShowHelicopterDebugPanel)
    {
        BuildDebugPanel();
        return;
    }
    // Closing ends a running calibration before any widgets are taken away. The status widgets and
    // the takeoff prompt go only when the flap art has no bitmaps; otherwise they outlive the
    // debug panel.
    EndFlapCalibration();
    if (!FlapArtHasBitmaps())
    {
        RemoveStatusWidgets();
        RemoveTakeoffPrompt();
    }
    RemoveDebugPanel();
}

void AVertigyroHelicopterPawn::VyrToggleFlapCalibration()
{
    // Calibration itself is the flaps' own Ctrl+Alt+M, which takes the chord first while they live.
    if (!bShowHelicopterDebugPanel)
    {
        // Opens the panel and does not close it: with the panel already showing, the chord has no
        // effect here.
        bShowHelicopterDebugPanel = true;
        BuildDebugPanel();
    }
}

void AVertigyroHelicopterPawn::TryExitHelicopter()
{
    if (CanExitHelicopter())
    {
        ExitHelicopter();
    }
}

// Pausing and resuming each need their own care, because bindings other than this button's do not
// run while paused and a release made then is missed.
void AVertigyroHelicopterPawn::ToggleGamepadPause()
{
    APlayerController* Player = GetController<APlayerController>();
    if (!Player || !GetWorld())
    {
        return;
    }
    // The controller may not implement this interface. The cast then gives null, and no menu can
    // hold the pause.
    const IVertigyroMenuPause* const Menus = dynamic_cast<const IVertigyroMenuPause*>(Player);
    if (Menus && Menus->IsPauseHeldByMenu())
    {
        return;
    }
    // Read once, so that the branch and the final SetPause agree on the direction.
    const bool bPaused = Player->IsPaused();
    if (!bPaused)
    {
        // Menus and held buttons are let go before the pause takes effect. The winch update
        // follows the release so that it sees the cleared buttons.
        CloseRadialMenus();
        ReleaseHeldPadInput();
        UpdateWinchHoldInput();
    }
    else
    {
        // On resuming, the triggers and the modifier are read from the controller as they are now,
        // since they may have moved during the pause. The other pad buttons stay released until
        // pressed again.
        ControllerLeftTrigger =
            ClampAxisValue(Player->GetInputAnalogKeyState(EKeys::Gamepad_LeftTriggerAxis), 0.0f, 1.0f);
        ControllerRightTrigger =
            ClampAxisValue(Player->GetInputAnalogKeyState(EKeys::Gamepad_RightTriggerAxis), 0.0f, 1.0f);
        bControllerModifierHeld = Player->IsInputKeyDown(EKeys::Gamepad_RightThumbstick);
    }
    Player->SetPause(!bPaused);
}
