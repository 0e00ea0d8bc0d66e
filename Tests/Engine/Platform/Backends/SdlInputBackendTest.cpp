/*
 * Feeds synthetic SDL events and virtual game controllers into the SDL input backend and checks
 * which engine input calls come out, and in what order. Events wait in SDL's queue until the pump
 * runs; the backend then turns them into handler calls, which the recorder keeps as lines of text.
 * Pad state takes the same route, while button repeats also need a Tick, which brings the elapsed
 * time. Taking the recorded lines empties the log, so a step sees what happened since the last
 * take.
 */
#include "Platform/SDL/SdlInputBackend.h"
#include "Input/Backend/GenericApplicationMessageHandler.h"
#include "Platform/SDL/SdlEventPump.h"
#include "World/GameFramework/Camera/DebugCameraController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Writes every call down as text.
class FRecordingHandler : public FGenericApplicationMessageHandler
{
public:
    bool OnKeyChar(char32_t Character, bool, FInputDeviceId) override
    {
        // The cast makes std::to_string print the code point as a decimal number, so U+00E9
        // becomes "char 233".
        Events.push_back("char " + std::to_string(static_cast<uint32>(Character)));
        return true;
    }
    bool OnKeyDown(const FKey& Key, uint32 CharacterCode, bool bIsRepeat, FInputDeviceId) override
    {
        // The repeat flag replaces the word "down", so a first press reads "A down 97" and a held
        // key "A repeat 97".
        Events.push_back(Key.ToString() + (bIsRepeat ? " repeat " : " down ") + std::to_string(CharacterCode));
        return true;
    }
    bool OnKeyUp(const FKey& Key, uint32, bool, FInputDeviceId) override
    {
        Events.push_back(Key.ToString() + " up");
        return true;
    }
    bool OnMouseDown(const FKey& Button, FVector2D Position, FInputDeviceId) override
    {
        Events.push_back(Button.ToString() + " down at " + Text(Position));
        return true;
    }
    bool OnMouseUp(const FKey& Button, FVector2D Position, FInputDeviceId) override
    {
        Events.push_back(Button.ToString() + " up at " + Text(Position));
        return true;
    }
    bool OnMouseWheel(float Delta, FVector2D, FInputDeviceId) override
    {
        // The cast drops the fraction, so a delta of 0.5 would be written as "wheel 0".
        Events.push_back("wheel " + std::to_string(static_cast<int>(Delta)));
        return true;
    }
    bool OnMouseMove(FVector2D Position, FInputDeviceId) override
    {
        Events.push_back("cursor at " + Text(Position));
        return true;
    }
    bool OnRawMouseMove(int32 DeltaX, int32 DeltaY, FInputDeviceId) override
    {
        Events.push_back("moved " + std::to_string(DeltaX) + "," + std::to_string(DeltaY));
        return true;
    }
    bool OnControllerAnalog(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId, float Value) override
    {
        // std::to_string prints a float with six decimals, so expected lines must spell full
        // deflection as "=1.000000".
        Events.push_back(Pad(UserId, DeviceId) + Key.ToString() + "=" + std::to_string(Value));
        return true;
    }
    bool OnControllerButtonPressed(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                   bool bIsRepeat) override
    {
        Events.push_back(Pad(UserId, DeviceId) + Key.ToString() + (bIsRepeat ? " repeat" : " down"));
        return true;
    }
    bool OnControllerButtonReleased(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId, bool) override
    {
        Events.push_back(Pad(UserId, DeviceId) + Key.ToString() + " up");
        return true;
    }
    void OnInputDeviceConnectionChange(bool bConnected, FPlatformUserId UserId, FInputDeviceId DeviceId) override
    {
        Events.push_back(Pad(UserId, DeviceId) + (bConnected ? "connected" : "disconnected"));
        // Kept on disconnection too, so a test can still ask the backend about a device that has
        // just gone.
        LastDevice = DeviceId;
    }
    bool OnWindowActivationChanged(bool bActive) override
    {
        Events.push_back(bActive ? "active" : "inactive");
        return true;
    }

    // Hands over the lines so far and leaves the log empty for the next step.
    std::vector<std::string> TakeEvents() { return std::exchange(Events, {}); }
    FInputDeviceId LastDevice;

private:
    static std::string Text(FVector2D Position)
    {
        return std::to_string(static_cast<int>(Position.X)) + "," + std::to_string(static_cast<int>(Position.Y));
    }
    // Prefix of the controller lines, such as "user 0 pad 1: ". It carries both ids, so an event
    // sent to the wrong user or device does not match.
    static std::string Pad(FPlatformUserId UserId, FInputDeviceId DeviceId)
    {
        return "user " + std::to_string(UserId.GetInternalId()) + " pad " + std::to_string(DeviceId.GetId()) + ": ";
    }
    std::vector<std::string> Events;
};

class SdlInputBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Backend = std::make_unique<FSdlInputBackend>(Pump, nullptr);
        Backend->SetMessageHandler(&Recorder);
        // Events already waiting at start-up are delivered and thrown away, so that a test's first
        // take holds its own events. The recorder must be set before this.
        Pump.PumpEvents();
        Recorder.TakeEvents();
    }
    void TearDown() override
    {
        // The backend must go while SDL's event subsystem still runs. Resetting it here also ends
        // it before the recorder, which is declared later and would otherwise be destroyed first.
        Backend.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Queues a key event without delivering it; that takes a later PumpEvents. Scancode is the
    // position on the keyboard and Keycode what the layout puts there, so passing both lets a test
    // imitate a foreign layout.
    void PushKey(Uint32 Type, SDL_Scancode Scancode, SDL_Keycode Keycode, bool bRepeat = false)
    {
        SDL_Event Event{};
        Event.type = Type;
        Event.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        Event.key.repeat = bRepeat ? 1 : 0;
        Event.key.keysym.scancode = Scancode;
        Event.key.keysym.sym = Keycode;
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&Event);
    }

    // The backend is built on the pump, so the pump is declared first and destroyed last.
    FSdlEventPump Pump{nullptr};
    std::unique_ptr<FSdlInputBackend> Backend;
    FRecordingHandler Recorder;
};

// A virtual SDL game controller with every button and axis.
class FVirtualPad
{
public:
    // Attaches the device and opens it. If either step fails Joystick stays null, so check IsValid
    // before setting buttons or axes.
    FVirtualPad(Uint16 VendorId, Uint16 ProductId, const char* Name)
    {
        SDL_VirtualJoystickDesc Desc{};
        Desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        Desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With the full count of axes and buttons, the game controller enum values can serve
        // directly as joystick indices in SetAxis and SetButton.
        Desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        Desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        Desc.vendor_id = VendorId;
        Desc.product_id = ProductId;
        Desc.name = Name;
        DeviceIndex = SDL_JoystickAttachVirtualEx(&Desc);
        Joystick = DeviceIndex >= 0 ? SDL_JoystickOpen(DeviceIndex) : nullptr;
    }
    ~FVirtualPad() { Detach(); }
    // A copy would close and detach the same joystick a second time.
    FVirtualPad(const FVirtualPad&) = delete;
    FVirtualPad& operator=(const FVirtualPad&) = delete;

    bool IsValid() const { return Joystick != nullptr; }
    void SetButton(SDL_GameControllerButton Button, bool bDown)
    {
        // SDL applies virtual state when it next updates its joysticks, so the change turns into
        // an event during the next PumpEvents and not here.
        SDL_JoystickSetVirtualButton(Joystick, Button, bDown ? 1 : 0);
    }
    void SetAxis(SDL_GameControllerAxis Axis, Sint16 Value) { SDL_JoystickSetVirtualAxis(Joystick, Axis, Value); }
    // Unplugs the pad. A second call finds Joystick null and does nothing, so a test may detach
    // early and leave the destructor to run as usual.
    void Detach()
    {
        if (Joystick)
        {
            // The instance id has to be read before the close, after which the pointer is no
            // longer usable.
            const SDL_JoystickID Instance = SDL_JoystickInstanceID(Joystick);
            SDL_JoystickClose(Joystick);
            Joystick = nullptr;
            // Device indices shift as joysticks come and go, so the current index is looked up by
            // the instance id, which stays the same.
            for (int Index = 0; Index < SDL_NumJoysticks(); ++Index)
            {
                if (SDL_JoystickGetDeviceInstanceID(Index) == Instance)
                {
                    SDL_JoystickDetachVirtual(Index);
                    break;
                }
            }
        }
    }

private:
    int DeviceIndex = -1;
    SDL_Joystick* Joystick = nullptr;
};

// Counts exact matches of a whole line, for steps where further events may arrive in the same
// pump.
int32 CountOf(const std::vector<std::string>& Events, const std::string& Event)
{
    return static_cast<int32>(std::count(Events.begin(), Events.end(), Event));
}
} // namespace

TEST_F(SdlInputBackendTest, PushedEventsReachTheHandlerAsEngineKeys)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8);
    // An AZERTY layout: the key in the Q position types A.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a);
    // The same key down with SDL's repeat flag set, expected as "A repeat 97" and not as a second
    // press.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a, true);
    PushKey(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_a);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    // The expected list has no line for this key: Print Screen must not reach the handler.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
    SDL_Event Text{};
    Text.type = SDL_TEXTINPUT;
    // One text event carries three characters of one, two and four UTF-8 bytes. They must arrive
    // as three separate calls with the code points 97, 233 and 128641.
    std::snprintf(Text.text.text, sizeof(Text.text.text), "%s", "a\xC3\xA9\xF0\x9F\x9A\x81");
    SDL_PushEvent(&Text);
    SDL_Event Button{};
    Button.type = SDL_MOUSEBUTTONDOWN;
    Button.button.button = SDL_BUTTON_X1;
    Button.button.clicks = 1;
    Button.button.x = 10;
    Button.button.y = 20;
    SDL_PushEvent(&Button);
    // One motion event gives two calls, first the relative movement and then the absolute cursor
    // position.
    SDL_Event Motion{};
    Motion.type = SDL_MOUSEMOTION;
    Motion.motion.x = 13;
    Motion.motion.y = 16;
    Motion.motion.xrel = 3;
    Motion.motion.yrel = -4;
    SDL_PushEvent(&Motion);
    SDL_Event Wheel{};
    Wheel.type = SDL_MOUSEWHEEL;
    Wheel.wheel.y = -1;
    // A flipped wheel reports its direction reversed, so y = -1 must arrive as "wheel 1".
    Wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&Wheel);
    SDL_Event Focus{};
    Focus.type = SDL_WINDOWEVENT;
    Focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&Focus);
    Pump.PumpEvents();
    // Comparing the complete list also checks the order and that nothing extra was sent.
    EXPECT_EQ(Recorder.TakeEvents(), (std::vector<std::string>{
                                         "NumPadEight down 0",
                                         "A down 97",
                                         "A repeat 97",
                                         "A up",
                                         "LeftShift down 0",
                                         "char 97",
                                         "char 233",
                                         "char 128641",
                                         "ThumbMouseButton down at 10,20",
                                         "moved 3,-4",
                                         "cursor at 13,16",
                                         "wheel 1",
                                         "inactive",
                                     }));
}

#if VERTIGYRO_WITH_DEBUG_CAMERA
// F11 starts and ends the flight. The game's handler is told "inactive" and then "active", and
// sees neither F11 nor what is pressed in between.
TEST_F(SdlInputBackendTest, TheGameGetsNoInputWhileTheDebugCameraFlies)
{
    FVirtualPad Pad(0x045E, 0x02EA, "Test Xbox Pad");
    ASSERT_TRUE(Pad.IsValid()) << SDL_GetError();
    Pump.PumpEvents();
    // Drops the pad's connection lines, which are not part of this check.
    Recorder.TakeEvents();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11);
    Pump.PumpEvents();
    Backend->Tick(0.0f);
    EXPECT_TRUE(FDebugCameraController::Get().IsActive());
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
    Pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    Pump.PumpEvents();
    // Half a second is long enough for a held button to repeat, yet no repeat may reach the
    // handler during the flight.
    Backend->Tick(0.5f);
    // No release of F11 was pushed, but the repeat flag is unset, so this counts as a new press
    // and ends the flight.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11);
    Pump.PumpEvents();
    Backend->Tick(0.0f);
    EXPECT_FALSE(FDebugCameraController::Get().IsActive());
    // The pad button held through the flight is known, so its release is not lost.
    Pad.SetButton(SDL_CONTROLLER_BUTTON_B, false);
    // This key is queued at once, while the pad's release becomes an event during the pump. That
    // is why E comes first in the expected list.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e);
    Pump.PumpEvents();
    EXPECT_EQ(Recorder.TakeEvents(), (std::vector<std::string>{"inactive", "active", "E down 101",
                                                               "user 0 pad 1: Gamepad_FaceButton_Right up"}));
}
#endif

TEST_F(SdlInputBackendTest, AVirtualPadIsDetectedMovedRepeatedAndUnpluggedMidPress)
{
    FVirtualPad Pad(0x054C, 0x0CE6, "Test Wireless Controller");
    ASSERT_TRUE(Pad.IsValid()) << SDL_GetError();
    Pump.PumpEvents();
    std::vector<std::string> Events = Recorder.TakeEvents();
    ASSERT_EQ(CountOf(Events, "user 0 pad 1: connected"), 1) << ::testing::PrintToString(Events);
    const FHardwareDeviceIdentifier Identifier = Backend->GetInputDeviceHardwareIdentifier(Recorder.LastDevice);
    EXPECT_EQ(Identifier.InputClassName, "SDL_GameController");
    // The text joins the class name, the device name, the kind of pad and both ids as four
    // hexadecimal digits, so 0x054C reads "VID_054C".
    EXPECT_EQ(Identifier.ToString(), "SDL_GameController Test Wireless Controller PlayStation VID_054C&PID_0CE6");

    // SDL's stick Y is negative upwards and the engine's is positive, so -32768 must arrive as
    // 1.000000. Full deflection also counts as pressing the stick's "Up" key, and the trigger
    // below likewise gives both an axis value and a key.
    Pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Pump.PumpEvents();
    Events = Recorder.TakeEvents();
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_LeftY=1.000000"), 1) << ::testing::PrintToString(Events);
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_LeftStick_Up down"), 1);
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_RightTriggerAxis=1.000000"), 1);
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_RightTrigger down"), 1);
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_FaceButton_Bottom down"), 1);

    // A quarter of a second must bring exactly one repeat of the held button.
    Backend->Tick(0.25f);
    Events = Recorder.TakeEvents();
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_FaceButton_Bottom repeat"), 1) << ::testing::PrintToString(Events);

    // The button, stick and trigger are still held here, so the backend itself has to release them
    // and bring the axis back to zero.
    Pad.Detach();
    Pump.PumpEvents();
    Events = Recorder.TakeEvents();
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_FaceButton_Bottom up"), 1) << ::testing::PrintToString(Events);
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_LeftStick_Up up"), 1);
    EXPECT_EQ(CountOf(Events, "user 0 pad 1: Gamepad_RightTrigger up"), 1);
    EXPECT_GE(CountOf(Events, "user 0 pad 1: Gamepad_LeftY=0.000000"), 1);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(Events.empty());
    // The disconnection comes last, so the handler gets the releases while the device still counts
    // as connected.
    EXPECT_EQ(Events.back(), "user 0 pad 1: disconnected");
    EXPECT_EQ(Backend->GetInputDeviceHardwareIdentifier(Recorder.LastDevice).ToString(), "");

    // Plugged in again, the pad is a new connection.
    FVirtualPad Again(0x045E, 0x02EA, "Test Xbox Pad");
    ASSERT_TRUE(Again.IsValid()) << SDL_GetError();
    Pump.PumpEvents();
    Events = Recorder.TakeEvents();
    // The user is 0 again but the device id moves on from 1 to 2, so an old id cannot be mistaken
    // for the new connection.
    EXPECT_EQ(CountOf(Events, "user 0 pad 2: connected"), 1) << ::testing::PrintToString(Events);
    EXPECT_NE(Backend->GetInputDeviceHardwareIdentifier(Recorder.LastDevice).ToString().find(" Xbox VID_045E&PID_02EA"),
              std::string::npos);
}
