/*
 * Turns raw pad samples into handler messages, keeping for each pad the buttons it holds and its
 * last axis values. Button and Analog both end in SetButton, which reports only changes, and Tick
 * repeats the held buttons on a clock built from frame times. State is updated before the handler
 * is called, and without a handler it is still kept. Handler calls may re-enter the tracker and
 * change the device list, so pointers into that list must not be used across them.
 */
#include "Input/Backend/GamepadEventTracker.h"

#include "Input/Backend/GenericApplicationMessageHandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// An analog control and the buttons it presses: Negative below -Threshold, Positive above it.
struct FAnalogButtons
{
    const FKey* Axis;
    // Null for triggers, which have no side below zero; Positive is set in each row.
    const FKey* Negative;
    const FKey* Positive;
    float Threshold;
};

// Returns null for a key outside the table; such a control reports its value but presses no
// buttons.
const FAnalogButtons* FindAnalogButtons(const FKey& Key)
{
    static const FAnalogButtons Table[] = {
        {&EKeys::Gamepad_LeftX, &EKeys::Gamepad_LeftStick_Left, &EKeys::Gamepad_LeftStick_Right,
         FGamepadEventTracker::LeftStickButtonThreshold},
        {&EKeys::Gamepad_LeftY, &EKeys::Gamepad_LeftStick_Down, &EKeys::Gamepad_LeftStick_Up,
         FGamepadEventTracker::LeftStickButtonThreshold},
        {&EKeys::Gamepad_RightX, &EKeys::Gamepad_RightStick_Left, &EKeys::Gamepad_RightStick_Right,
         FGamepadEventTracker::RightStickButtonThreshold},
        {&EKeys::Gamepad_RightY, &EKeys::Gamepad_RightStick_Down, &EKeys::Gamepad_RightStick_Up,
         FGamepadEventTracker::RightStickButtonThreshold},
        {&EKeys::Gamepad_LeftTriggerAxis, nullptr, &EKeys::Gamepad_LeftTrigger,
         FGamepadEventTracker::TriggerButtonThreshold},
        {&EKeys::Gamepad_RightTriggerAxis, nullptr, &EKeys::Gamepad_RightTrigger,
         FGamepadEventTracker::TriggerButtonThreshold},
    };
    for (const FAnalogButtons& Row : Table)
    {
        if (*Row.Axis == Key)
        {
            return &Row;
        }
    }
    return nullptr;
}
} // namespace

// The pointer lasts only until a device is added or removed, so look it up again after any handler
// call.
FGamepadEventTracker::FDevice* FGamepadEventTracker::FindDevice(FInputDeviceId DeviceId)
{
    for (FDevice& Device : Devices)
    {
        if (Device.Id == DeviceId)
        {
            return &Device;
        }
    }
    return nullptr;
}

const FGamepadEventTracker::FDevice* FGamepadEventTracker::FindDevice(FInputDeviceId DeviceId) const
{
    // The cast only reuses the search above, which changes nothing.
    return const_cast<FGamepadEventTracker*>(this)->FindDevice(DeviceId);
}

// Adding a pad here sends no message; Connect reports the arrival itself.
FGamepadEventTracker::FDevice& FGamepadEventTracker::FindOrAddDevice(FInputDeviceId DeviceId)
{
    if (FDevice* Device = FindDevice(DeviceId))
    {
        return *Device;
    }
    Devices.push_back(FDevice{DeviceId, {}, {}});
    return Devices.back();
}

void FGamepadEventTracker::Connect(FInputDeviceId DeviceId)
{
    // A repeated Connect for a known pad is ignored, so the handler is not told twice.
    if (FindDevice(DeviceId))
    {
        return;
    }
    // Listed before the message, so a handler that asks IsConnected gets true.
    FindOrAddDevice(DeviceId);
    if (FGenericApplicationMessageHandler* Target = GetHandler())
    {
        Target->OnInputDeviceConnectionChange(true, PrimaryPlatformUserId, DeviceId);
    }
}

void FGamepadEventTracker::Disconnect(FInputDeviceId DeviceId)
{
    FDevice* Device = FindDevice(DeviceId);
    if (!Device)
    {
        return;
    }
    // Copied: the handler may be called back into while the lists are walked.
    const std::vector<FHeldButton> Held = Device->HeldButtons;
    const std::vector<FAnalogValue> Analogs = Device->AnalogValues;
    // Removed before any message goes out: the handler already sees the pad as gone, and a nested
    // Disconnect returns early. Device is dangling from here on, which is why the lists were
    // copied first.
    std::erase_if(Devices, [DeviceId](const FDevice& Other) { return Other.Id == DeviceId; });
    FGenericApplicationMessageHandler* Target = GetHandler();
    if (!Target)
    {
        return;
    }
    for (const FHeldButton& Button : Held)
    {
        Target->OnControllerButtonReleased(Button.Key, PrimaryPlatformUserId, DeviceId, false);
    }
    for (const FAnalogValue& Analog : Analogs)
    {
        // Axes already at rest send nothing.
        if (Analog.Value != 0.0f)
        {
            Target->OnControllerAnalog(Analog.Key, PrimaryPlatformUserId, DeviceId, 0.0f);
        }
    }
    Target->OnInputDeviceConnectionChange(false, PrimaryPlatformUserId, DeviceId);
}

bool FGamepadEventTracker::IsButtonHeld(FInputDeviceId DeviceId, const FKey& Key) const
{
    const FDevice* Device = FindDevice(DeviceId);
    return Device && std::any_of(Device->HeldButtons.begin(), Device->HeldButtons.end(),
                                 [&Key](const FHeldButton& Button) { return Button.Key == Key; });
}

// Safe to call with an unchanged state, as Analog does for each sample. Trigger values 0.05, 0.5,
// 0.7, 0.1 against the threshold of about 0.118 give one press at 0.5 and one release at 0.1.
void FGamepadEventTracker::SetButton(FDevice& Device, const FKey& Key, bool bPressed)
{
    const auto Held = std::find_if(Device.HeldButtons.begin(), Device.HeldButtons.end(),
                                   [&Key](const FHeldButton& Button) { return Button.Key == Key; });
    const bool bWasHeld = Held != Device.HeldButtons.end();
    if (bPressed == bWasHeld)
    {
        return;
    }
    // A copy, because Device may no longer exist once the handler has run.
    const FInputDeviceId DeviceId = Device.Id;
    if (bPressed)
    {
        // The first repeat falls due 0.2 s of Tick time after the press.
        Device.HeldButtons.push_back(FHeldButton{Key, ClockSeconds + InitialRepeatDelaySeconds});
    }
    else
    {
        Device.HeldButtons.erase(Held);
    }
    if (FGenericApplicationMessageHandler* Target = GetHandler())
    {
        if (bPressed)
        {
            // The last argument marks repeats: false here, true from Tick.
            Target->OnControllerButtonPressed(Key, PrimaryPlatformUserId, DeviceId, false);
        }
        else
        {
            Target->OnControllerButtonReleased(Key, PrimaryPlatformUserId, DeviceId, false);
        }
    }
}

void FGamepadEventTracker::Button(FInputDeviceId DeviceId, const FKey& Key, bool bPressed)
{
    SetButton(FindOrAddDevice(DeviceId), Key, bPressed);
}

void FGamepadEventTracker::Analog(FInputDeviceId DeviceId, const FKey& Key, float Value)
{
    const FAnalogButtons* Buttons = FindAnalogButtons(Key);
    // Triggers stop at 0; sticks and keys outside the table may go down to -1.
    const float Minimum = Buttons && !Buttons->Negative ? 0.0f : -1.0f;
    // NaN and infinities count as rest. NaN would pass through clamp unchanged and reach the
    // handler.
    const float Clamped = std::isfinite(Value) ? std::clamp(Value, Minimum, 1.0f) : 0.0f;
    FDevice& Device = FindOrAddDevice(DeviceId);
    auto Stored = std::find_if(Device.AnalogValues.begin(), Device.AnalogValues.end(),
                               [&Key](const FAnalogValue& Analog) { return Analog.Key == Key; });
    if (Stored == Device.AnalogValues.end())
    {
        Device.AnalogValues.push_back(FAnalogValue{Key, 0.0f});
        // Adding may move the storage, so the iterator is taken again.
        Stored = Device.AnalogValues.end() - 1;
    }
    // Last use of Stored and Device; the handler call below may invalidate both.
    Stored->Value = Clamped;
    if (FGenericApplicationMessageHandler* Target = GetHandler())
    {
        Target->OnControllerAnalog(Key, PrimaryPlatformUserId, DeviceId, Clamped);
    }
    if (Buttons)
    {
        // The handler may have disconnected the pad.
        if (FDevice* Current = FindDevice(DeviceId))
        {
            // The comparison is strict, so a value exactly on the threshold leaves the button up.
            SetButton(*Current, *Buttons->Positive, Clamped > Buttons->Threshold);
        }
        // Searched again because the SetButton call above may have run the handler too.
        if (FDevice* Current = FindDevice(DeviceId); Current && Buttons->Negative)
        {
            SetButton(*Current, *Buttons->Negative, Clamped < -Buttons->Threshold);
        }
    }
}

void FGamepadEventTracker::Tick(float DeltaSeconds)
{
    // Negative frame times count as zero so the clock never runs back. With 0.0 as the first
    // argument, std::max also returns 0.0 for NaN.
    ClockSeconds += std::max(0.0, static_cast<double>(DeltaSeconds));
    struct FRepeat
    {
        FInputDeviceId DeviceId;
        FKey Key;
    };
    // Repeats are gathered first and sent after the loop, since a handler that changes the lists
    // would break the iteration.
    std::vector<FRepeat> Repeats;
    for (FDevice& Device : Devices)
    {
        for (FHeldButton& Button : Device.HeldButtons)
        {
            // One repeat per frame at most, however long the frame was.
            if (ClockSeconds >= Button.NextRepeatSeconds)
            {
                Repeats.push_back(FRepeat{Device.Id, Button.Key});
                // Stepping from the due time keeps an even rhythm: due at 0.2 and seen at 0.25,
                // the next is 0.3.
                Button.NextRepeatSeconds += RepeatIntervalSeconds;
                if (Button.NextRepeatSeconds <= ClockSeconds)
                {
                    // After a long frame the missed repeats are dropped: with the clock at 1.0 the
                    // next is 1.1, not a burst of overdue ones over the following frames.
                    Button.NextRepeatSeconds = ClockSeconds + RepeatIntervalSeconds;
                }
            }
        }
    }
    FGenericApplicationMessageHandler* Target = GetHandler();
    for (const FRepeat& Repeat : Repeats)
    {
        if (Target)
        {
            Target->OnControllerButtonPressed(Repeat.Key, PrimaryPlatformUserId, Repeat.DeviceId, true);
        }
    }
}
