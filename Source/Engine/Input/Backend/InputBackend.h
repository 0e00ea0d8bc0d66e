#pragma once

// The seam between the engine's input and a platform: a back end turns the platform's events into
// calls on the message handler, tracks pads, and carries out what the game asks of the mouse
// cursor. The null back end (FNullInputBackend) is the default; the executable installs the SDL one.

#include "Input/Keys/InputCoreTypes.h"

#include <string>

class FGenericApplicationMessageHandler;

// Where an input device comes from: its input class ("SDL_GameController") and the device's own
// identification (name, pad family, vendor and product numbers).
struct FHardwareDeviceIdentifier
{
    std::string InputClassName;
    std::string HardwareDeviceIdentifier;

    // The two joined by one space; empty for an unknown device.
    std::string ToString() const;
};

class IInputBackend
{
public:
    virtual ~IInputBackend() = default;

    void SetMessageHandler(FGenericApplicationMessageHandler* InHandler) { MessageHandler = InHandler; }
    FGenericApplicationMessageHandler* GetMessageHandler() const { return MessageHandler; }

    // The frame's input stage: delivers what arrived since the last call and repeats held pad
    // buttons.
    virtual void Tick(float DeltaSeconds) = 0;

    // Empty names for a device the back end does not know (or no longer knows).
    virtual FHardwareDeviceIdentifier GetInputDeviceHardwareIdentifier(FInputDeviceId DeviceId) const = 0;

    // The window's mouse cursor.
    virtual void SetCursorVisible(bool bVisible) = 0;
    // Relative mode: the cursor is hidden and held, and only movement is reported.
    virtual void SetRelativeMouseMode(bool bRelative) = 0;
    // Keeps the cursor inside the window.
    virtual void SetMouseLockedToWindow(bool bLocked) = 0;

protected:
    FGenericApplicationMessageHandler* MessageHandler = nullptr;
};

// The installed back end, or the built-in null one.
IInputBackend& GetInputBackend();
// Installs a back end (null restores the null one); the message handler carries over.
void SetInputBackend(IInputBackend* Backend);
