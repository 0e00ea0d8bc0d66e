#pragma once

// What input back ends call, one method per event, each with the device it came from. The game
// viewport client handles them for now; the Slate application takes the role over, routing to
// widgets first and to the viewport client when the game has focus. Every method answers whether
// the event was used; the defaults ignore everything.

#include "Core/Math/Vector2D.h"
#include "Input/Keys/InputCoreTypes.h"
#include "Input/Keys/Keys.h"

class FGenericApplicationMessageHandler
{
public:
    virtual ~FGenericApplicationMessageHandler() = default;

    // One call per code point of typed text.
    virtual bool OnKeyChar(char32_t Character, bool bIsRepeat, FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)Character, (void)bIsRepeat, (void)DeviceId;
        return false;
    }
    // CharacterCode: the code point the key types without modifiers, 0 when none.
    virtual bool OnKeyDown(const FKey& Key, uint32 CharacterCode, bool bIsRepeat,
                           FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)Key, (void)CharacterCode, (void)bIsRepeat, (void)DeviceId;
        return false;
    }
    virtual bool OnKeyUp(const FKey& Key, uint32 CharacterCode, bool bIsRepeat,
                         FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)Key, (void)CharacterCode, (void)bIsRepeat, (void)DeviceId;
        return false;
    }

    // Cursor positions are window pixels from the top left.
    virtual bool OnMouseDown(const FKey& Button, FVector2D CursorPosition,
                             FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)Button, (void)CursorPosition, (void)DeviceId;
        return false;
    }
    virtual bool OnMouseUp(const FKey& Button, FVector2D CursorPosition,
                           FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)Button, (void)CursorPosition, (void)DeviceId;
        return false;
    }
    virtual bool OnMouseDoubleClick(const FKey& Button, FVector2D CursorPosition,
                                    FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)Button, (void)CursorPosition, (void)DeviceId;
        return false;
    }
    // Steps of the wheel, positive away from the player.
    virtual bool OnMouseWheel(float Delta, FVector2D CursorPosition,
                              FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)Delta, (void)CursorPosition, (void)DeviceId;
        return false;
    }
    // Where the cursor is now.
    virtual bool OnMouseMove(FVector2D CursorPosition, FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)CursorPosition, (void)DeviceId;
        return false;
    }
    // How far the mouse moved, in pixels, Y down; sent also while the cursor is hidden and held.
    virtual bool OnRawMouseMove(int32 DeltaX, int32 DeltaY, FInputDeviceId DeviceId = KeyboardMouseInputDeviceId)
    {
        (void)DeltaX, (void)DeltaY, (void)DeviceId;
        return false;
    }

    // Sticks -1..1 with up and right positive; triggers 0..1.
    virtual bool OnControllerAnalog(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId, float AnalogValue)
    {
        (void)Key, (void)UserId, (void)DeviceId, (void)AnalogValue;
        return false;
    }
    virtual bool OnControllerButtonPressed(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                           bool bIsRepeat)
    {
        (void)Key, (void)UserId, (void)DeviceId, (void)bIsRepeat;
        return false;
    }
    virtual bool OnControllerButtonReleased(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                            bool bIsRepeat)
    {
        (void)Key, (void)UserId, (void)DeviceId, (void)bIsRepeat;
        return false;
    }
    virtual void OnInputDeviceConnectionChange(bool bConnected, FPlatformUserId UserId, FInputDeviceId DeviceId)
    {
        (void)bConnected, (void)UserId, (void)DeviceId;
    }

    // The game window gained or lost the keyboard focus.
    virtual bool OnWindowActivationChanged(bool bActive)
    {
        (void)bActive;
        return false;
    }
};
