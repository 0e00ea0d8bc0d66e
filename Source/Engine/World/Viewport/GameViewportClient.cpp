/*
 * Turns keyboard, mouse and gamepad events into key, axis and character input for the first player
 * controller, and works out mouse capture and cursor state from the input mode. The platform
 * handlers label an event as pressed, repeated or released and pass it to InputKey, InputAxis or
 * InputChar, which drop it while game input is ignored. ApplyInputMode sets the flags that
 * IsMouseCaptured, UpdateMouseCursor and the handlers read. The mouse button handlers keep the
 * held count and the flag behind capture during mouse down. A changed mode shows on the cursor at
 * the next UpdateMouseCursor call.
 */
#include "World/Viewport/GameViewportClient.h"

#include "Core/Logging/LogMacros.h"
#include "Input/Backend/InputBackend.h"
#include "World/Engine.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(UGameViewportClient);

DEFINE_LOG_CATEGORY_STATIC(LogGameViewport, Log, All);

namespace
{
// Both permanent modes count the same here: capture needs no held button, and the cursor goes
// relative whatever the hide setting says.
bool CapturesPermanently(EMouseCaptureMode Mode)
{
    return Mode == EMouseCaptureMode::CapturePermanently ||
           Mode == EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown;
}
} // namespace

void UGameViewportClient::BeginDestroy()
{
    // The back end points straight at this client when no viewport window has handed the role to
    // the Slate application; DestroyViewportWindow undoes the other case. Both steps come before
    // the base class teardown, so no event is sent to a client that is going away.
    if (GetInputBackend().GetMessageHandler() == this)
    {
        GetInputBackend().SetMessageHandler(nullptr);
    }
    DestroyViewportWindow();
    Super::BeginDestroy();
}

APlayerController* UGameViewportClient::GetFirstPlayerController() const
{
    // Looked up again for each event, so a new world or a replaced controller needs no update
    // here. The result is null without an engine, a game world or a live controller.
    UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
    return World ? World->GetFirstPlayerController() : nullptr;
}

bool UGameViewportClient::InputKey(const FInputKeyEventArgs& EventArgs)
{
    // The check sits here and not in the platform handlers, so code that calls the input methods
    // directly obeys the input mode as well.
    if (IgnoreInput())
    {
        return false;
    }
    APlayerController* Controller = GetFirstPlayerController();
    return Controller &&
           Controller->InputKey(EventArgs.Key, EventArgs.Event, EventArgs.AmountDepressed, EventArgs.bIsGamepad);
}

bool UGameViewportClient::InputAxis(FInputDeviceId InputDevice, const FKey& Key, float Delta, float DeltaTime,
                                    int32 NumSamples, bool bGamepad)
{
    (void)InputDevice;
    if (IgnoreInput())
    {
        return false;
    }
    APlayerController* Controller = GetFirstPlayerController();
    return Controller && Controller->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
}

bool UGameViewportClient::InputChar(FInputDeviceId InputDevice, char32_t Character)
{
    (void)InputDevice;
    if (IgnoreInput())
    {
        return false;
    }
    APlayerController* Controller = GetFirstPlayerController();
    return Controller && Controller->InputChar(Character);
}

void UGameViewportClient::ApplyInputMode(const FInputModeState& Mode)
{
    const bool bIgnoreGameInput = Mode.Kind == EInputModeKind::UIOnly;
    // Only the change into UI only flushes. Applying UI only twice in a row finds bIgnoreInput
    // already set and leaves the controller alone.
    if (bIgnoreGameInput && !bIgnoreInput)
    {
        // The game will not see the releases of keys held now.
        if (APlayerController* Controller = GetFirstPlayerController())
        {
            Controller->FlushPressedKeys();
        }
    }
    SetIgnoreInput(bIgnoreGameInput);
    SetMouseLockMode(Mode.MouseLockMode);
    SetHideCursorDuringCapture(Mode.bHideCursorDuringCapture);
    switch (Mode.Kind)
    {
    case EInputModeKind::UIOnly:
        SetMouseCaptureMode(EMouseCaptureMode::NoCapture);
        break;
    case EInputModeKind::GameAndUI:
        SetMouseCaptureMode(EMouseCaptureMode::CaptureDuringMouseDown);
        break;
    case EInputModeKind::GameOnly:
        SetMouseCaptureMode(EMouseCaptureMode::CapturePermanently);
        break;
    }
    // Focus moves last, so anything that reacts to the focus change already sees the new mode's
    // flags.
    FocusForInputMode(Mode);
}

void UGameViewportClient::SetMouseCaptureMode(EMouseCaptureMode Mode)
{
    MouseCaptureMode = Mode;
    // A button capture belongs to the two mouse-down modes. Left set, it would keep
    // IsMouseCaptured true after a switch to NoCapture with a button still down.
    if (Mode != EMouseCaptureMode::CaptureDuringMouseDown && Mode != EMouseCaptureMode::CaptureDuringRightMouseDown)
    {
        bCapturedByButton = false;
    }
}

bool UGameViewportClient::IsMouseCaptured() const
{
    // These conditions suspend capture without touching the mode, so permanent capture returns by
    // itself when the window is active again. A button capture was cleared on deactivation and
    // needs a new press.
    if (!bWindowActive || bIgnoreInput)
    {
        return false;
    }
    return CapturesPermanently(MouseCaptureMode) || bCapturedByButton;
}

bool UGameViewportClient::GetMousePosition(FVector2D& OutPosition) const
{
    // OutPosition is left untouched on failure.
    if (!bHasCursorPosition)
    {
        return false;
    }
    OutPosition = CursorPosition;
    return true;
}

void UGameViewportClient::ReleaseMouseCapture()
{
    // The count goes too, because the releases may be delivered to another window. A stale count
    // would keep a later click's capture alive after its button is up.
    bCapturedByButton = false;
    HeldMouseButtons = 0;
}

void UGameViewportClient::UpdateMouseCursor()
{
    const APlayerController* Controller = GetFirstPlayerController();
    const bool bCaptured = IsMouseCaptured();
    FCursorState Wanted;
    // Permanent capture ignores bHideCursorDuringCapture, while a button capture is relative only
    // with it set. With the flag off, a drag still sends movement to the game but the cursor may
    // stay visible.
    Wanted.bRelative = bCaptured && (CapturesPermanently(MouseCaptureMode) || bHideCursorDuringCapture);
    Wanted.bVisible = !Wanted.bRelative && (!Controller || Controller->ShouldShowMouseCursor());
    // With LockOnCapture and capture during mouse down, the cursor is confined from the press to
    // the release. LockAlways needs no capture, yet it also lets go while the window is inactive.
    Wanted.bLocked = bWindowActive && (MouseLockMode == EMouseLockMode::LockAlways ||
                                       (MouseLockMode == EMouseLockMode::LockOnCapture && bCaptured));
    // bCursorApplied forces the first call through: the default AppliedCursor can equal Wanted
    // (visible, not relative, not locked) although the back end has not been told yet.
    if (bCursorApplied && Wanted == AppliedCursor)
    {
        return;
    }
    IInputBackend& Backend = GetInputBackend();
    Backend.SetRelativeMouseMode(Wanted.bRelative);
    Backend.SetMouseLockedToWindow(Wanted.bLocked);
    Backend.SetCursorVisible(Wanted.bVisible);
    AppliedCursor = Wanted;
    bCursorApplied = true;
}

bool UGameViewportClient::OnKeyChar(char32_t Character, bool bIsRepeat, FInputDeviceId DeviceId)
{
    (void)bIsRepeat;
    return InputChar(DeviceId, Character);
}

bool UGameViewportClient::OnKeyDown(const FKey& Key, uint32 CharacterCode, bool bIsRepeat, FInputDeviceId DeviceId)
{
    (void)CharacterCode;
    // A key has no travel to measure, so the amount is 1 for a press or repeat and 0 for a
    // release.
    return InputKey(FInputKeyEventArgs{DeviceId, Key, bIsRepeat ? IE_Repeat : IE_Pressed, 1.0f, false});
}

bool UGameViewportClient::OnKeyUp(const FKey& Key, uint32 CharacterCode, bool bIsRepeat, FInputDeviceId DeviceId)
{
    (void)CharacterCode;
    (void)bIsRepeat;
    return InputKey(FInputKeyEventArgs{DeviceId, Key, IE_Released, 0.0f, false});
}

bool UGameViewportClient::OnMouseDown(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId)
{
    return MouseButtonDown(Button, Position, DeviceId, IE_Pressed);
}

bool UGameViewportClient::MouseButtonDown(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId,
                                          EInputEvent Event)
{
    CursorPosition = Position;
    bHasCursorPosition = true;
    // Counted even while game input is ignored, so the number stays right if the mode changes with
    // a button down.
    ++HeldMouseButtons;
    // In the right-button mode a left press raises the count but starts no capture.
    if (!bIgnoreInput &&
        (MouseCaptureMode == EMouseCaptureMode::CaptureDuringMouseDown ||
         (MouseCaptureMode == EMouseCaptureMode::CaptureDuringRightMouseDown && Button == EKeys::RightMouseButton)))
    {
        bCapturedByButton = true;
    }
    return InputKey(FInputKeyEventArgs{DeviceId, Button, Event, 1.0f, false});
}

bool UGameViewportClient::OnMouseUp(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId)
{
    CursorPosition = Position;
    bHasCursorPosition = true;
    // Held at zero because a release can arrive without a counted press, for instance after
    // ReleaseMouseCapture. At -1 the next press would only bring the count back to 0.
    HeldMouseButtons = std::max(0, HeldMouseButtons - 1);
    // Left and right down give 2; releasing left leaves 1 and keeps the capture, and releasing
    // right gives 0 and ends it. In the right-button mode the right release ends it even with left
    // still held.
    if (HeldMouseButtons == 0 ||
        (MouseCaptureMode == EMouseCaptureMode::CaptureDuringRightMouseDown && Button == EKeys::RightMouseButton))
    {
        bCapturedByButton = false;
    }
    return InputKey(FInputKeyEventArgs{DeviceId, Button, IE_Released, 0.0f, false});
}

bool UGameViewportClient::OnMouseDoubleClick(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId)
{
    // Sent in place of the second click's button-down.
    return MouseButtonDown(Button, Position, DeviceId, IE_DoubleClick);
}

bool UGameViewportClient::OnMouseWheel(float Delta, FVector2D Position, FInputDeviceId DeviceId)
{
    (void)Position;
    // Without this, a zero delta would count as a step down in the choice below.
    if (Delta == 0.0f)
    {
        return false;
    }
    const FKey& StepKey = Delta > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
    const bool bUsed = InputAxis(DeviceId, EKeys::MouseWheelAxis, Delta, 0.0f);
    // A wheel step has no held state, so press and release go out together and no key stays down.
    // Their results are dropped; the return value reports the axis event alone.
    InputKey(FInputKeyEventArgs{DeviceId, StepKey, IE_Pressed, 1.0f, false});
    InputKey(FInputKeyEventArgs{DeviceId, StepKey, IE_Released, 0.0f, false});
    return bUsed;
}

bool UGameViewportClient::OnMouseMove(FVector2D Position, FInputDeviceId DeviceId)
{
    (void)DeviceId;
    // The position is only stored for GetMousePosition. Movement goes to the game through
    // OnRawMouseMove.
    CursorPosition = Position;
    bHasCursorPosition = true;
    return false;
}

bool UGameViewportClient::OnRawMouseMove(int32 DeltaX, int32 DeltaY, FInputDeviceId DeviceId)
{
    if (!IsMouseCaptured())
    {
        return false;
    }
    bool bUsed = false;
    // An axis that did not move sends nothing: a delta of (5, 0) gives MouseX 5 and no MouseY
    // event.
    if (DeltaX != 0)
    {
        bUsed |= InputAxis(DeviceId, EKeys::MouseX, static_cast<float>(DeltaX), 0.0f);
    }
    if (DeltaY != 0)
    {
        // Screen Y grows downwards; the game's MouseY grows upwards.
        bUsed |= InputAxis(DeviceId, EKeys::MouseY, -static_cast<float>(DeltaY), 0.0f);
    }
    return bUsed;
}

bool UGameViewportClient::OnControllerAnalog(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                             float AnalogValue)
{
    (void)UserId;
    // Goes out as one sample with a zero delta time, marked as gamepad input.
    return InputAxis(DeviceId, Key, AnalogValue, 0.0f, 1, true);
}

bool UGameViewportClient::OnControllerButtonPressed(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                                    bool bIsRepeat)
{
    (void)UserId;
    return InputKey(FInputKeyEventArgs{DeviceId, Key, bIsRepeat ? IE_Repeat : IE_Pressed, 1.0f, true});
}

bool UGameViewportClient::OnControllerButtonReleased(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                                     bool bIsRepeat)
{
    (void)UserId;
    (void)bIsRepeat;
    return InputKey(FInputKeyEventArgs{DeviceId, Key, IE_Released, 0.0f, true});
}

void UGameViewportClient::OnInputDeviceConnectionChange(bool bConnected, FPlatformUserId UserId,
                                                        FInputDeviceId DeviceId)
{
    (void)UserId;
    UE_LOG(LogGameViewport, Log, "Input device %d %s", DeviceId.GetId(), bConnected ? "connected" : "disconnected");
}

bool UGameViewportClient::OnWindowActivationChanged(bool bActive)
{
    bWindowActive = bActive;
    if (!bActive)
    {
        ReleaseMouseCapture();
        // Keys released while another window has the focus never reach the game.
        if (APlayerController* Controller = GetFirstPlayerController())
        {
            Controller->FlushPressedKeys();
        }
    }
    return false;
}
