#pragma once

// What every pad back end does the same way, between the device's raw state and the message
// handler: triggers also press their buttons, sticks also press their direction keys, held buttons
// repeat (after 0.2 s, then every 0.1 s, so menus step while a button is held), and a pad that goes
// away releases what it held and returns its axes to zero. Every pad drives player 0.

#include "Input/Keys/InputCoreTypes.h"
#include "Input/Keys/Keys.h"

#include <vector>

class FGenericApplicationMessageHandler;

class FGamepadEventTracker
{
public:
    static constexpr double InitialRepeatDelaySeconds = 0.2;
    static constexpr double RepeatIntervalSeconds = 0.1;
    // A trigger presses its button beyond this much of its travel.
    static constexpr float TriggerButtonThreshold = 30.0f / 255.0f;
    // A stick presses its direction keys beyond this much of its travel.
    static constexpr float LeftStickButtonThreshold = 7849.0f / 32767.0f;
    static constexpr float RightStickButtonThreshold = 8689.0f / 32767.0f;

    explicit FGamepadEventTracker(FGenericApplicationMessageHandler* const* InHandler) : Handler(InHandler) {}

    void Connect(FInputDeviceId DeviceId);
    // Releases the pad's held buttons and zeroes its axes, then reports the disconnection.
    void Disconnect(FInputDeviceId DeviceId);
    void Button(FInputDeviceId DeviceId, const FKey& Key, bool bPressed);
    // Sticks -1..1 (up and right positive), triggers 0..1; values outside are clamped.
    void Analog(FInputDeviceId DeviceId, const FKey& Key, float Value);
    void Tick(float DeltaSeconds);

    bool IsConnected(FInputDeviceId DeviceId) const { return FindDevice(DeviceId) != nullptr; }
    bool IsButtonHeld(FInputDeviceId DeviceId, const FKey& Key) const;

private:
    struct FHeldButton
    {
        FKey Key;
        double NextRepeatSeconds = 0.0;
    };
    struct FAnalogValue
    {
        FKey Key;
        float Value = 0.0f;
    };
    struct FDevice
    {
        FInputDeviceId Id;
        std::vector<FHeldButton> HeldButtons;
        std::vector<FAnalogValue> AnalogValues;
    };

    FDevice* FindDevice(FInputDeviceId DeviceId);
    const FDevice* FindDevice(FInputDeviceId DeviceId) const;
    FDevice& FindOrAddDevice(FInputDeviceId DeviceId);
    void SetButton(FDevice& Device, const FKey& Key, bool bPressed);
    FGenericApplicationMessageHandler* GetHandler() const { return Handler ? *Handler : nullptr; }

    // The back end's handler pointer, read at each event so a later SetMessageHandler is seen.
    FGenericApplicationMessageHandler* const* Handler = nullptr;
    std::vector<FDevice> Devices;
    double ClockSeconds = 0.0;
};
