/*
 * Turns SDL events into the game's input calls. HandleEvent, registered with the pump on
 * construction, first settles through UpdateGameInputTarget whether the game may have input. Keys,
 * text and mouse then go straight to MessageHandler, while pad buttons and axes pass through
 * PadEvents, which is tied to PadEventTarget by address. The tables and Find functions translate
 * SDL codes to keys, and a null from them means the input is dropped. Device events open and close
 * pads; Pads owns each open controller until it is unplugged or the backend is destroyed.
 */
#include "Platform/SDL/SdlInputBackend.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Strings/Printf.h"
#include "Core/Strings/Utf.h"
#include "Input/Backend/GenericApplicationMessageHandler.h"
#include "Input/Keys/Keys.h"
#include "Platform/SDL/SdlEventPump.h"
#include "World/GameFramework/Camera/DebugCameraController.h"

#include <SDL.h>

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogSdlInput, Log, All);

namespace
{
// Rows hold the address of a global key rather than a copy, so building the table does not depend
// on the EKeys objects having been constructed first.
struct FKeycodeKey
{
    SDL_Keycode Code;
    const FKey* Key;
};

// The layout's key codes; letters and digits are handled by range.
const FKeycodeKey KeycodeKeys[] = {
    {SDLK_BACKSPACE, &EKeys::BackSpace},
    {SDLK_TAB, &EKeys::Tab},
    {SDLK_RETURN, &EKeys::Enter},
    {SDLK_RETURN2, &EKeys::Enter},
    {SDLK_PAUSE, &EKeys::Pause},
    {SDLK_CAPSLOCK, &EKeys::CapsLock},
    {SDLK_ESCAPE, &EKeys::Escape},
    {SDLK_SPACE, &EKeys::SpaceBar},
    {SDLK_PAGEUP, &EKeys::PageUp},
    {SDLK_PAGEDOWN, &EKeys::PageDown},
    {SDLK_END, &EKeys::End},
    {SDLK_HOME, &EKeys::Home},
    {SDLK_LEFT, &EKeys::Left},
    {SDLK_UP, &EKeys::Up},
    {SDLK_RIGHT, &EKeys::Right},
    {SDLK_DOWN, &EKeys::Down},
    {SDLK_INSERT, &EKeys::Insert},
    {SDLK_DELETE, &EKeys::Delete},
    {SDLK_F1, &EKeys::F1},
    {SDLK_F2, &EKeys::F2},
    {SDLK_F3, &EKeys::F3},
    {SDLK_F4, &EKeys::F4},
    {SDLK_F5, &EKeys::F5},
    {SDLK_F6, &EKeys::F6},
    {SDLK_F7, &EKeys::F7},
    {SDLK_F8, &EKeys::F8},
    {SDLK_F9, &EKeys::F9},
    {SDLK_F10, &EKeys::F10},
    {SDLK_F11, &EKeys::F11},
    {SDLK_F12, &EKeys::F12},
    {SDLK_NUMLOCKCLEAR, &EKeys::NumLock},
    {SDLK_SCROLLLOCK, &EKeys::ScrollLock},
    {SDLK_LSHIFT, &EKeys::LeftShift},
    {SDLK_RSHIFT, &EKeys::RightShift},
    {SDLK_LCTRL, &EKeys::LeftControl},
    {SDLK_RCTRL, &EKeys::RightControl},
    {SDLK_LALT, &EKeys::LeftAlt},
    {SDLK_RALT, &EKeys::RightAlt},
    {SDLK_LGUI, &EKeys::LeftCommand},
    {SDLK_RGUI, &EKeys::RightCommand},
    {SDLK_SEMICOLON, &EKeys::Semicolon},
    {SDLK_EQUALS, &EKeys::Equals},
    {SDLK_COMMA, &EKeys::Comma},
    {SDLK_UNDERSCORE, &EKeys::Underscore},
    {SDLK_MINUS, &EKeys::Hyphen},
    {SDLK_PERIOD, &EKeys::Period},
    {SDLK_SLASH, &EKeys::Slash},
    {SDLK_BACKQUOTE, &EKeys::Tilde},
    {SDLK_LEFTBRACKET, &EKeys::LeftBracket},
    {SDLK_BACKSLASH, &EKeys::Backslash},
    {SDLK_RIGHTBRACKET, &EKeys::RightBracket},
    {SDLK_QUOTE, &EKeys::Apostrophe},
};

// Matched on the physical position of the key, where FKeycodeKey matches on what the layout makes
// of it.
struct FScancodeKey
{
    SDL_Scancode Code;
    const FKey* Key;
};

// The keypad by position, whatever Num Lock says.
const FScancodeKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_0, &EKeys::NumPadZero},      {SDL_SCANCODE_KP_1, &EKeys::NumPadOne},
    {SDL_SCANCODE_KP_2, &EKeys::NumPadTwo},       {SDL_SCANCODE_KP_3, &EKeys::NumPadThree},
    {SDL_SCANCODE_KP_4, &EKeys::NumPadFour},      {SDL_SCANCODE_KP_5, &EKeys::NumPadFive},
    {SDL_SCANCODE_KP_6, &EKeys::NumPadSix},       {SDL_SCANCODE_KP_7, &EKeys::NumPadSeven},
    {SDL_SCANCODE_KP_8, &EKeys::NumPadEight},     {SDL_SCANCODE_KP_9, &EKeys::NumPadNine},
    {SDL_SCANCODE_KP_MULTIPLY, &EKeys::Multiply}, {SDL_SCANCODE_KP_PLUS, &EKeys::Add},
    {SDL_SCANCODE_KP_MINUS, &EKeys::Subtract},    {SDL_SCANCODE_KP_PERIOD, &EKeys::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, &EKeys::Divide},     {SDL_SCANCODE_KP_ENTER, &EKeys::Enter},
};

// Indexed by the digit itself, so the order must stay Zero to Nine: SDLK_7 - SDLK_0 is 7, which
// picks EKeys::Seven.
const FKey* const DigitKeys[] = {&EKeys::Zero, &EKeys::One, &EKeys::Two,   &EKeys::Three, &EKeys::Four,
                                 &EKeys::Five, &EKeys::Six, &EKeys::Seven, &EKeys::Eight, &EKeys::Nine};

// Indexed by distance from A, so all 26 entries must stay in alphabetical order.
const FKey* const LetterKeys[] = {&EKeys::A, &EKeys::B, &EKeys::C, &EKeys::D, &EKeys::E, &EKeys::F, &EKeys::G,
                                  &EKeys::H, &EKeys::I, &EKeys::J, &EKeys::K, &EKeys::L, &EKeys::M, &EKeys::N,
                                  &EKeys::O, &EKeys::P, &EKeys::Q, &EKeys::R, &EKeys::S, &EKeys::T, &EKeys::U,
                                  &EKeys::V, &EKeys::W, &EKeys::X, &EKeys::Y, &EKeys::Z};

// Keypad rows are tried first so that position wins over the key code the layout reports. Letters
// and digits follow by range, then the table; a key found in none of them gives null, and
// HandleKey ignores it.
const FKey* FindKey(const SDL_Keysym& Symbol)
{
    for (const FScancodeKey& Row : KeypadKeys)
    {
        if (Row.Code == Symbol.scancode)
        {
            return Row.Key;
        }
    }
    // SDL's letter codes are the lower case characters whether or not Shift is held, so one range
    // is enough: c is 99, and 99 - 97 = 2 picks EKeys::C.
    if (Symbol.sym >= SDLK_a && Symbol.sym <= SDLK_z)
    {
        return LetterKeys[Symbol.sym - SDLK_a];
    }
    if (Symbol.sym >= SDLK_0 && Symbol.sym <= SDLK_9)
    {
        return DigitKeys[Symbol.sym - SDLK_0];
    }
    for (const FKeycodeKey& Row : KeycodeKeys)
    {
        if (Row.Code == Symbol.sym)
        {
            return Row.Key;
        }
    }
    return nullptr;
}

const FKey* FindMouseButton(Uint8 Button)
{
    switch (Button)
    {
    case SDL_BUTTON_LEFT:
        return &EKeys::LeftMouseButton;
    case SDL_BUTTON_MIDDLE:
        return &EKeys::MiddleMouseButton;
    case SDL_BUTTON_RIGHT:
        return &EKeys::RightMouseButton;
    case SDL_BUTTON_X1:
        return &EKeys::ThumbMouseButton;
    case SDL_BUTTON_X2:
        return &EKeys::ThumbMouseButton2;
    default:
        return nullptr;
    }
}

// Face buttons are translated by place on the pad, not by letter: SDL's A is the bottom one and
// its Y the top one. Buttons without a case give null and are dropped by HandleEvent.
const FKey* FindPadButton(Uint8 Button)
{
    switch (Button)
    {
    case SDL_CONTROLLER_BUTTON_A:
        return &EKeys::Gamepad_FaceButton_Bottom;
    case SDL_CONTROLLER_BUTTON_B:
        return &EKeys::Gamepad_FaceButton_Right;
    case SDL_CONTROLLER_BUTTON_X:
        return &EKeys::Gamepad_FaceButton_Left;
    case SDL_CONTROLLER_BUTTON_Y:
        return &EKeys::Gamepad_FaceButton_Top;
    case SDL_CONTROLLER_BUTTON_BACK:
        return &EKeys::Gamepad_Special_Left;
    case SDL_CONTROLLER_BUTTON_START:
        return &EKeys::Gamepad_Special_Right;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return &EKeys::Gamepad_LeftThumbstick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return &EKeys::Gamepad_RightThumbstick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return &EKeys::Gamepad_LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return &EKeys::Gamepad_RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return &EKeys::Gamepad_DPad_Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return &EKeys::Gamepad_DPad_Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return &EKeys::Gamepad_DPad_Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return &EKeys::Gamepad_DPad_Right;
    default:
        return nullptr;
    }
}

const FKey* FindPadAxis(Uint8 Axis)
{
    switch (Axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return &EKeys::Gamepad_LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return &EKeys::Gamepad_LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return &EKeys::Gamepad_RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return &EKeys::Gamepad_RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return &EKeys::Gamepad_LeftTriggerAxis;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return &EKeys::Gamepad_RightTriggerAxis;
    default:
        return nullptr;
    }
}

// Sint16 reaches one step further down than up, so -32768 / 32767 is slightly below -1 and the
// clamp brings it back to -1. A stick pushed fully up reports a negative Y and comes out as +1;
// triggers start at 0 and keep their sign.
float NormalizePadAxis(Uint8 Axis, Sint16 Value)
{
    const float Normalized = std::clamp(static_cast<float>(Value) / 32767.0f, -1.0f, 1.0f);
    // SDL's stick Y grows downwards; the game's grows upwards (0 - v keeps a centred stick +0).
    return Axis == SDL_CONTROLLER_AXIS_LEFTY || Axis == SDL_CONTROLLER_AXIS_RIGHTY ? 0.0f - Normalized : Normalized;
}

// Null for a type without a case, in which case OpenPad leaves the family out of the identifier.
const char* GetPadFamilyWord(SDL_GameControllerType Type)
{
    switch (Type)
    {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE:
        return "Xbox";
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
        return "PlayStation";
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
        return "Nintendo";
    default:
        return nullptr;
    }
}

// The first range spans keyboard, text and mouse events, the second pad axes and buttons. SDL's
// raw joystick events lie between the two and are left out, so a pad that is also a joystick is
// not handled twice.
bool IsInputEvent(Uint32 Type)
{
    return (Type >= SDL_KEYDOWN && Type < SDL_JOYAXISMOTION) ||
           (Type >= SDL_CONTROLLERAXISMOTION && Type <= SDL_CONTROLLERBUTTONUP);
}

// Without VERTIGYRO_WITH_DEBUG_CAMERA this is constantly false, so input is never withheld from
// the game.
bool IsDebugCameraFlying()
{
#if VERTIGYRO_WITH_DEBUG_CAMERA
    return FDebugCameraController::Get().IsActive();
#else
    return false;
#endif
}
} // namespace

// PadEvents receives the address of PadEventTarget, not its value, so UpdateGameInputTarget can
// redirect pad events by writing the pointer. That address must stay valid for the tracker's whole
// life, which is why the pointer is declared before the tracker.
FSdlInputBackend::FSdlInputBackend(FSdlEventPump& InPump, SDL_Window* InWindow)
    : Pump(InPump), Window(InWindow), PadEvents(&PadEventTarget)
{
    // SDL returns 0 on success. The result is remembered because SDL counts starts of a subsystem,
    // and the destructor may only undo a start that succeeded. Keyboard and mouse work without it.
    bGameControllerSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!bGameControllerSubsystem)
    {
        UE_LOG(LogSdlInput, Warning, "No gamepads: %s", SDL_GetError());
    }
    // The listener captures this, so it must not outlive the backend; the handle is kept for the
    // destructor to remove it.
    ListenerHandle = Pump.AddListener([this](const SDL_Event& Event) { return HandleEvent(Event); });
}

FSdlInputBackend::~FSdlInputBackend()
{
    // The listener goes first, so that no event can reach a backend being torn down. Controllers
    // are then closed while their subsystem is still running, and the subsystem is released last.
    Pump.RemoveListener(ListenerHandle);
    for (FOpenPad& Pad : Pads)
    {
        SDL_GameControllerClose(Pad.Controller);
    }
    Pads.clear();
    if (bGameControllerSubsystem)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// The target is refreshed before the tracker runs, so whatever the tracker sends in this tick
// follows the current state of the debug camera.
void FSdlInputBackend::Tick(float DeltaSeconds)
{
    UpdateGameInputTarget();
    PadEvents.Tick(DeltaSeconds);
}

// Called from both Tick and HandleEvent, so a camera change takes effect at whichever comes first.
// Repeated calls in the same state send nothing.
bool FSdlInputBackend::UpdateGameInputTarget()
{
    const bool bFlying = IsDebugCameraFlying();
    // Activation is reported only on a change: false when the camera takes off, true when it
    // lands.
    if (bFlying != bDebugCameraFlying)
    {
        bDebugCameraFlying = bFlying;
        if (MessageHandler)
        {
            MessageHandler->OnWindowActivationChanged(!bFlying);
        }
    }
    // Written on each call, not just on a change, so a MessageHandler replaced in the meantime is
    // picked up as well.
    PadEventTarget = bFlying ? nullptr : MessageHandler;
    return !bFlying;
}

// Device and focus events are dealt with before the check for a MessageHandler, so pads are opened
// and closed even while there is none. The result is false on every path.
bool FSdlInputBackend::HandleEvent(const SDL_Event& Event)
{
    const bool bGameGetsInput = UpdateGameInputTarget();
    switch (Event.type)
    {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device SDL puts the joystick's index in which; for a removed one it puts
        // the instance id there. OpenPad and ClosePad therefore take different kinds of number.
        OpenPad(Event.cdevice.which);
        return false;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(Event.cdevice.which);
        return false;
    case SDL_WINDOWEVENT:
        if (MessageHandler &&
            (Event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        {
            MessageHandler->OnWindowActivationChanged(Event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        return false;
    default:
        break;
    }
    if (!MessageHandler || !IsInputEvent(Event.type))
    {
        return false;
    }
    // IsInputEvent has already removed the joystick range, so everything below the pad events is
    // keyboard, text or mouse and stops here while the camera flies. Pad events go on to keep the
    // tracker up to date.
    if (!bGameGetsInput && Event.type < SDL_CONTROLLERAXISMOTION)
    {
        return false;
    }
    switch (Event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(Event);
        break;
    case SDL_TEXTINPUT:
        HandleText(Event.text.text);
        break;
    case SDL_MOUSEMOTION:
        // One event gives both the relative movement and the absolute position; the movement is
        // sent first.
        MessageHandler->OnRawMouseMove(Event.motion.xrel, Event.motion.yrel);
        MessageHandler->OnMouseMove(FVector2D(Event.motion.x, Event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const FKey* Button = FindMouseButton(Event.button.button))
        {
            const FVector2D Position(Event.button.x, Event.button.y);
            // Releases carry a click count too, so they are told apart first; otherwise letting go
            // after a double click would count as another double click.
            if (Event.type == SDL_MOUSEBUTTONUP)
            {
                MessageHandler->OnMouseUp(*Button, Position);
            }
            else if (Event.button.clicks == 2)
            {
                // Sent in place of OnMouseDown, not in addition to it. A third quick press has a
                // count of 3 and is an ordinary press again.
                MessageHandler->OnMouseDoubleClick(*Button, Position);
            }
            else
            {
                MessageHandler->OnMouseDown(*Button, Position);
            }
        }
        break;
    case SDL_MOUSEWHEEL:
    {
        // With flipped scrolling SDL reports the opposite sign, so a y of -1 becomes 1 step and
        // both settings give the same direction.
        const float Steps =
            static_cast<float>(Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Event.wheel.y : Event.wheel.y);
        int MouseX = 0;
        int MouseY = 0;
        // The position is SDL's current mouse state, not one stored in the wheel event.
        SDL_GetMouseState(&MouseX, &MouseY);
        MessageHandler->OnMouseWheel(Steps, FVector2D(MouseX, MouseY));
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        // Pad events name the pad by instance id. Those from a pad that is not in Pads, such as
        // one that failed to open, are dropped.
        const FOpenPad* Pad = FindPad(Event.cbutton.which);
        const FKey* Key = FindPadButton(Event.cbutton.button);
        if (Pad && Key)
        {
            PadEvents.Button(Pad->DeviceId, *Key, Event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        const FOpenPad* Pad = FindPad(Event.caxis.which);
        const FKey* Key = FindPadAxis(Event.caxis.axis);
        if (Pad && Key)
        {
            PadEvents.Analog(Pad->DeviceId, *Key, NormalizePadAxis(Event.caxis.axis, Event.caxis.value));
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// Uses MessageHandler unchecked, since HandleEvent has ruled out null. Keys whose code carries
// SDLK_SCANCODE_MASK, such as F1, pass 0 as character code, while the A key passes 97.
void FSdlInputBackend::HandleKey(const SDL_Event& Event)
{
    const SDL_Keysym& Symbol = Event.key.keysym;
    // The pump's own keys: screenshots and the debug camera.
    if (Symbol.scancode == SDL_SCANCODE_PRINTSCREEN || Symbol.scancode == SDL_SCANCODE_F11)
    {
        return;
    }
    const FKey* Key = FindKey(Symbol);
    if (!Key)
    {
        return;
    }
    // Printable key codes are the characters they type.
    const uint32 CharacterCode = (Symbol.sym & SDLK_SCANCODE_MASK) == 0 ? static_cast<uint32>(Symbol.sym) : 0;
    if (Event.type == SDL_KEYDOWN)
    {
        MessageHandler->OnKeyDown(*Key, CharacterCode, Event.key.repeat != 0);
    }
    else
    {
        MessageHandler->OnKeyUp(*Key, CharacterCode, false);
    }
}

// Joins UTF-16 surrogate pairs, so a character outside the basic plane makes one OnKeyChar call
// rather than two. An empty text makes none.
void FSdlInputBackend::HandleText(const char* Utf8Text)
{
    const std::u16string Units = Utf8ToUtf16(Utf8Text);
    for (std::size_t Index = 0; Index < Units.size(); ++Index)
    {
        char32_t CodePoint = Units[Index];
        // The bounds check comes before the look at the next unit. A high surrogate without its
        // partner is passed on as it stands.
        if (CodePoint >= 0xD800 && CodePoint <= 0xDBFF && Index + 1 < Units.size() && Units[Index + 1] >= 0xDC00 &&
            Units[Index + 1] <= 0xDFFF)
        {
            // Each half carries 10 bits above 0x10000. For 0xD83D 0xDE00 that is 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600.
            CodePoint = 0x10000 + ((CodePoint - 0xD800) << 10) + (Units[Index + 1] - 0xDC00);
            ++Index;
        }
        MessageHandler->OnKeyChar(CodePoint, false);
    }
}

void FSdlInputBackend::OpenPad(int32 JoystickIndex)
{
    SDL_GameController* Controller = SDL_GameControllerOpen(JoystickIndex);
    if (!Controller)
    {
        UE_LOG(LogSdlInput, Warning, "Gamepad %d could not be opened: %s", JoystickIndex, SDL_GetError());
        return;
    }
    // The index only serves to open the pad and can shift as devices come and go; the instance id
    // stays with this connection and is what later events carry.
    const int32 InstanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller));
    // Opening a pad twice raises SDL's reference count, so the close below gives back only the
    // second open and the stored controller stays usable.
    if (FindPad(InstanceId))
    {
        // Already open (SDL reports pads present at start once more).
        SDL_GameControllerClose(Controller);
        return;
    }
    FOpenPad Pad;
    Pad.InstanceId = InstanceId;
    // The counter only goes up, so a pad that had id 1 and is plugged in again gets a new one, and
    // the old id cannot come to mean another pad.
    Pad.DeviceId = FInputDeviceId::CreateFromInternalId(NextPadDeviceId++);
    Pad.Controller = Controller;
    Pad.Identifier.InputClassName = "SDL_GameController";
    const char* Name = SDL_GameControllerName(Controller);
    std::string& Identifier = Pad.Identifier.HardwareDeviceIdentifier;
    Identifier = Name ? Name : "Gamepad";
    if (const char* Family = GetPadFamilyWord(SDL_GameControllerGetType(Controller)))
    {
        Identifier += " ";
        Identifier += Family;
    }
    // Both numbers are padded to four hex digits: 0x12AB and 0x3F give VID_12AB&PID_003F. SDL
    // reports 0 for an id it does not know.
    Identifier +=
        Printf(" VID_%04X&PID_%04X", SDL_GameControllerGetVendor(Controller), SDL_GameControllerGetProduct(Controller));
    UE_LOG(LogSdlInput, Log, "Gamepad connected: %s", Identifier.c_str());
    // Stored before Connect, so anything that asks for the hardware identifier during that call
    // finds the pad.
    Pads.push_back(Pad);
    PadEvents.Connect(Pad.DeviceId);
}

void FSdlInputBackend::ClosePad(int32 InstanceId)
{
    const auto Found = std::find_if(Pads.begin(), Pads.end(),
                                    [InstanceId](const FOpenPad& Pad) { return Pad.InstanceId == InstanceId; });
    if (Found == Pads.end())
    {
        return;
    }
    // Copied because erasing invalidates Found, while the controller, the name and the device id
    // are still needed below.
    const FOpenPad Pad = *Found;
    Pads.erase(Found);
    SDL_GameControllerClose(Pad.Controller);
    UE_LOG(LogSdlInput, Log, "Gamepad disconnected: %s", Pad.Identifier.HardwareDeviceIdentifier.c_str());
    PadEvents.Disconnect(Pad.DeviceId);
}

// The result points into Pads and holds only until a pad is added or removed.
const FSdlInputBackend::FOpenPad* FSdlInputBackend::FindPad(int32 InstanceId) const
{
    for (const FOpenPad& Pad : Pads)
    {
        if (Pad.InstanceId == InstanceId)
        {
            return &Pad;
        }
    }
    return nullptr;
}

// Gives an empty identifier for an unknown device, which includes a pad that ClosePad has already
// taken out of Pads.
FHardwareDeviceIdentifier FSdlInputBackend::GetInputDeviceHardwareIdentifier(FInputDeviceId DeviceId) const
{
    for (const FOpenPad& Pad : Pads)
    {
        if (Pad.DeviceId == DeviceId)
        {
            return Pad.Identifier;
        }
    }
    return {};
}

void FSdlInputBackend::SetCursorVisible(bool bVisible)
{
    SDL_ShowCursor(bVisible ? SDL_ENABLE : SDL_DISABLE);
}

// In relative mode SDL hides the cursor and keeps reporting movement past the window's edge, so
// xrel and yrel go on where the position would stop.
void FSdlInputBackend::SetRelativeMouseMode(bool bRelative)
{
    SDL_SetRelativeMouseMode(bRelative ? SDL_TRUE : SDL_FALSE);
}

void FSdlInputBackend::SetMouseLockedToWindow(bool bLocked)
{
    if (Window)
    {
        SDL_SetWindowGrab(Window, bLocked ? SDL_TRUE : SDL_FALSE);
    }
}
