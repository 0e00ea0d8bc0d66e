#pragma once

#include "Input/Backend/GamepadEventTracker.h"
#include "Input/Backend/InputBackend.h"

#include <vector>

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;
class FSdlEventPump;

// Keyboard, mouse, window focus and SDL_GameController pads, from the events the pump drains.
// Keys come from the layout's key codes (so an AZERTY "A" is EKeys::A), except that the numeric
// keypad always gives its NumPad keys. Text arrives one code point at a time. Pads are opened as
// they are plugged in, each connection with its own device id, all driving player 0; stick Y is
// up-positive and triggers run 0..1. Print Screen and F11 are left to the pump, and while the
// debug camera flies the game gets no input: to the game the window is then inactive, so what it
// held is released.
class FSdlInputBackend : public IInputBackend
{
public:
    // Window may be null (tests); locking the cursor to it then does nothing.
    FSdlInputBackend(FSdlEventPump& InPump, SDL_Window* InWindow);
    ~FSdlInputBackend() override;
    FSdlInputBackend(const FSdlInputBackend&) = delete;
    FSdlInputBackend& operator=(const FSdlInputBackend&) = delete;

    void Tick(float DeltaSeconds) override;
    // "SDL_GameController", then SDL's name of the pad, its family ("Xbox", "PlayStation",
    // "Nintendo") when SDL knows it, and "VID_xxxx&PID_xxxx".
    FHardwareDeviceIdentifier GetInputDeviceHardwareIdentifier(FInputDeviceId DeviceId) const override;
    void SetCursorVisible(bool bVisible) override;
    void SetRelativeMouseMode(bool bRelative) override;
    void SetMouseLockedToWindow(bool bLocked) override;

    bool HandleEvent(const SDL_Event& Event);

private:
    struct FOpenPad
    {
        int32 InstanceId = -1;
        FInputDeviceId DeviceId;
        _SDL_GameController* Controller = nullptr;
        FHardwareDeviceIdentifier Identifier;
    };

    void HandleKey(const SDL_Event& Event);
    void HandleText(const char* Utf8Text);
    void OpenPad(int32 JoystickIndex);
    void ClosePad(int32 InstanceId);
    const FOpenPad* FindPad(int32 InstanceId) const;
    // Follows the debug camera; true while the game may have input.
    bool UpdateGameInputTarget();

    FSdlEventPump& Pump;
    SDL_Window* Window = nullptr;
    int32 ListenerHandle = 0;
    bool bGameControllerSubsystem = false;
    std::vector<FOpenPad> Pads;
    int32 NextPadDeviceId = 1;
    // Where pad events go: the message handler, or nowhere while the debug camera flies (the
    // tracker still follows the pads, so nothing sticks when it lands).
    FGenericApplicationMessageHandler* PadEventTarget = nullptr;
    bool bDebugCameraFlying = false;
    FGamepadEventTracker PadEvents;
};
