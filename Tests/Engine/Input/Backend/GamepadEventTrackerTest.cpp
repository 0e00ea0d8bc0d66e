/*
 * Checks how FGamepadEventTracker turns raw pad state into handler calls. A recording handler
 * writes each call down as text, and the tests compare the exact list, so order counts as much as
 * content. Tests connect the pad first, then drop the recorded events so that only those of the
 * step under test remain. Time passes only through Tick, which makes the repeat timing exact
 * without any waiting.
 */
#include "Input/Backend/GamepadEventTracker.h"
#include "Input/Backend/GenericApplicationMessageHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes every pad call down as text.
class FRecordingHandler : public FGenericApplicationMessageHandler
{
public:
    bool OnControllerAnalog(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId, float Value) override
    {
        // std::to_string gives six decimals, which the expected strings below rely on.
        Record(Key.ToString() + "=" + std::to_string(Value), UserId, DeviceId);
        return true;
    }
    bool OnControllerButtonPressed(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                   bool bIsRepeat) override
    {
        Record(Key.ToString() + (bIsRepeat ? " repeat" : " down"), UserId, DeviceId);
        return true;
    }
    bool OnControllerButtonReleased(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId, bool) override
    {
        Record(Key.ToString() + " up", UserId, DeviceId);
        return true;
    }
    void OnInputDeviceConnectionChange(bool bConnected, FPlatformUserId UserId, FInputDeviceId DeviceId) override
    {
        Record(bConnected ? "connected" : "disconnected", UserId, DeviceId);
    }

    // Empties the list as it returns it, so each check sees only what came since the last call.
    std::vector<std::string> TakeEvents() { return std::exchange(Events, {}); }

private:
    void Record(std::string Text, FPlatformUserId UserId, FInputDeviceId DeviceId)
    {
        // Gives lines such as "0:3 Gamepad_LeftY=0.900000": user, device, then the event.
        Events.push_back(std::to_string(UserId.GetInternalId()) + ":" + std::to_string(DeviceId.GetId()) + " " + Text);
    }
    std::vector<std::string> Events;
};

class GamepadEventTrackerTest : public ::testing::Test
{
protected:
    FRecordingHandler Recorder;
    // The tracker gets the address of this pointer, not its value, so the pointer must outlive it.
    // Members are built in the order declared, which keeps Recorder and Handler ahead of Tracker.
    FGenericApplicationMessageHandler* Handler = &Recorder;
    FGamepadEventTracker Tracker{&Handler};
    const FInputDeviceId Pad = FInputDeviceId::CreateFromInternalId(3);
};
} // namespace

TEST_F(GamepadEventTrackerTest, HeldButtonsRepeatAfterAFifthOfASecondThenEveryTenth)
{
    Tracker.Connect(Pad);
    Tracker.Button(Pad, EKeys::Gamepad_DPad_Down, true);
    Recorder.TakeEvents();
    // The button has been held for 0.1, 0.19, 0.21, 0.26, 0.31 and 0.41 seconds after each frame,
    // so repeats fall in the third, fifth and sixth, where the total passes 0.2, 0.3 and 0.4.
    const float Frames[] = {0.1f, 0.09f, 0.02f, 0.05f, 0.05f, 0.1f};
    std::vector<int32> RepeatsPerFrame;
    for (const float Seconds : Frames)
    {
        Tracker.Tick(Seconds);
        RepeatsPerFrame.push_back(static_cast<int32>(Recorder.TakeEvents().size()));
    }
    EXPECT_EQ(RepeatsPerFrame, (std::vector<int32>{0, 0, 1, 0, 1, 1}));
    Tracker.Button(Pad, EKeys::Gamepad_DPad_Down, false);
    // Long enough for several repeats if the release had not ended them.
    Tracker.Tick(1.0f);
    EXPECT_EQ(Recorder.TakeEvents(), (std::vector<std::string>{"0:3 Gamepad_DPad_Down up"}));
}

TEST_F(GamepadEventTrackerTest, TriggersAndSticksPressTheirButtons)
{
    Tracker.Connect(Pad);
    Recorder.TakeEvents();
    // The press threshold lies between these two values; the axis itself is reported either way.
    Tracker.Analog(Pad, EKeys::Gamepad_RightTriggerAxis, 29.0f / 255.0f);
    Tracker.Analog(Pad, EKeys::Gamepad_RightTriggerAxis, 31.0f / 255.0f);
    Tracker.Analog(Pad, EKeys::Gamepad_LeftY, 0.9f);
    // Swinging straight across reports the axis first, then releases the old direction before
    // pressing the new one, so both are not held at once.
    Tracker.Analog(Pad, EKeys::Gamepad_LeftY, -0.9f);
    // A trigger has no negative side: the value is raised to zero and presses nothing.
    Tracker.Analog(Pad, EKeys::Gamepad_LeftTriggerAxis, -0.5f);
    EXPECT_EQ(Recorder.TakeEvents(), (std::vector<std::string>{
                                         "0:3 Gamepad_RightTriggerAxis=0.113725",
                                         "0:3 Gamepad_RightTriggerAxis=0.121569",
                                         "0:3 Gamepad_RightTrigger down",
                                         "0:3 Gamepad_LeftY=0.900000",
                                         "0:3 Gamepad_LeftStick_Up down",
                                         "0:3 Gamepad_LeftY=-0.900000",
                                         "0:3 Gamepad_LeftStick_Up up",
                                         "0:3 Gamepad_LeftStick_Down down",
                                         "0:3 Gamepad_LeftTriggerAxis=0.000000",
                                     }));
}

TEST_F(GamepadEventTrackerTest, UnpluggingMidPressReleasesTheControlsAndZeroesTheAxes)
{
    Tracker.Connect(Pad);
    Tracker.Button(Pad, EKeys::Gamepad_FaceButton_Bottom, true);
    Tracker.Analog(Pad, EKeys::Gamepad_RightX, 0.8f);
    // Already at rest, so Disconnect has nothing to zero here and LeftX is missing from the
    // expected list.
    Tracker.Analog(Pad, EKeys::Gamepad_LeftX, 0.0f);
    Recorder.TakeEvents();
    Tracker.Disconnect(Pad);
    // Controls are let go before the disconnect is announced, so the handler is not left with a
    // held button or a tilted stick from a pad that is gone.
    EXPECT_EQ(Recorder.TakeEvents(), (std::vector<std::string>{
                                         "0:3 Gamepad_FaceButton_Bottom up",
                                         "0:3 Gamepad_RightStick_Right up",
                                         "0:3 Gamepad_RightX=0.000000",
                                         "0:3 disconnected",
                                     }));
    EXPECT_FALSE(Tracker.IsConnected(Pad));
    // The button was never released by hand, so this shows that unplugging also stopped its
    // repeats.
    Tracker.Tick(1.0f);
    EXPECT_TRUE(Recorder.TakeEvents().empty());
}
