#pragma once

// The input back end of tests and of runs without a window: events are queued by hand and
// delivered at the next input stage, in order; pads behave as FGamepadEventTracker says. What the
// game asked of the cursor is kept for inspection.
//
//   FNullInputBackend& Input = ...;
//   Input.QueueKey(EKeys::SpaceBar, true);
//   Input.QueueGamepadConnect(PadId);
//   Input.QueueGamepadAnalog(PadId, EKeys::Gamepad_LeftY, 0.5f);
//   Input.Tick(1.0f / 60.0f);

#include "Core/Math/Vector2D.h"
#include "Input/Backend/GamepadEventTracker.h"
#include "Input/Backend/InputBackend.h"
#include "Input/Keys/Keys.h"

#include <string>
#include <vector>

class FNullInputBackend : public IInputBackend
{
public:
    FNullInputBackend() : Pads(&MessageHandler) {}

    void QueueKey(const FKey& Key, bool bDown, bool bRepeat = false, uint32 CharacterCode = 0);
    void QueueText(char32_t Character);
    void QueueMouseButton(const FKey& Button, bool bDown, FVector2D Position = FVector2D());
    // Moves the cursor to Position, having moved by Delta pixels (Y down).
    void QueueMouseMove(FVector2D Position, FVector2D Delta);
    void QueueMouseWheel(float Steps);
    // The identifier is what GetInputDeviceHardwareIdentifier reports after the input class.
    void QueueGamepadConnect(FInputDeviceId DeviceId, std::string HardwareIdentifier = "Null Gamepad");
    void QueueGamepadDisconnect(FInputDeviceId DeviceId);
    void QueueGamepadButton(FInputDeviceId DeviceId, const FKey& Key, bool bDown);
    void QueueGamepadAnalog(FInputDeviceId DeviceId, const FKey& Key, float Value);
    void QueueActivation(bool bActive);
    std::size_t GetQueuedEventCount() const { return Queue.size(); }

    void Tick(float DeltaSeconds) override;
    FHardwareDeviceIdentifier GetInputDeviceHardwareIdentifier(FInputDeviceId DeviceId) const override;
    void SetCursorVisible(bool bVisible) override { bCursorVisible = bVisible; }
    void SetRelativeMouseMode(bool bRelative) override { bRelativeMouseMode = bRelative; }
    void SetMouseLockedToWindow(bool bLocked) override { bMouseLockedToWindow = bLocked; }

    bool bCursorVisible = true;
    bool bRelativeMouseMode = false;
    bool bMouseLockedToWindow = false;

private:
    enum class EEventKind : uint8
    {
        Key,
        Text,
        MouseButton,
        MouseMove,
        MouseWheel,
        GamepadConnect,
        GamepadDisconnect,
        GamepadButton,
        GamepadAnalog,
        Activation,
    };
    struct FQueuedEvent
    {
        EEventKind Kind = EEventKind::Key;
        FKey Key;
        bool bDown = false;
        bool bRepeat = false;
        uint32 Code = 0;
        float Value = 0.0f;
        FVector2D Position;
        FVector2D Delta;
        FInputDeviceId DeviceId;
        std::string HardwareIdentifier;
    };
    struct FConnectedPad
    {
        FInputDeviceId DeviceId;
        FHardwareDeviceIdentifier Identifier;
    };

    FQueuedEvent& Enqueue(EEventKind Kind);
    void Deliver(const FQueuedEvent& Event);

    std::vector<FQueuedEvent> Queue;
    std::vector<FConnectedPad> ConnectedPads;
    FGamepadEventTracker Pads;
};
