#pragma once

// Keys by the engine's names: keyboard, mouse and gamepad controls, plus the virtual accept and
// back keys that follow the gamepad's bottom and right face buttons.
//
//   if (Key == EKeys::SpaceBar) ...                      // names compare ignoring case
//   FKey("Gamepad_LeftX").IsAnalog();                   // true
//   EKeys::NumPadEight.GetDisplayName().ToString();     // "Num 8"

#include "Core/CoreTypes.h"
#include "Core/Strings/Name.h"
#include "Core/Strings/Text.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct FKeyDetails;

enum class EKeyFlags : uint8
{
    None = 0,
    GamepadKey = 1 << 0,
    MouseButton = 1 << 1,
    ModifierKey = 1 << 2,
    Analog = 1 << 3,
};

class FKey
{
public:
    FKey() = default;
    FKey(FName InKeyName) : KeyName(InKeyName) {}
    FKey(const char* InKeyName) : KeyName(InKeyName) {}

    // A key the engine knows (never None).
    bool IsValid() const;
    bool IsGamepadKey() const { return HasFlag(EKeyFlags::GamepadKey); }
    bool IsMouseButton() const { return HasFlag(EKeyFlags::MouseButton); }
    bool IsModifierKey() const { return HasFlag(EKeyFlags::ModifierKey); }
    // An axis (sticks, triggers, mouse movement and wheel) rather than a button.
    bool IsAnalog() const { return HasFlag(EKeyFlags::Analog); }
    // The long name ("Space Bar", "Left Mouse Button") or, where the engine has one, the short one.
    FText GetDisplayName(bool bLongDisplayName = true) const;
    FName GetFName() const { return KeyName; }
    std::string ToString() const { return KeyName.ToString(); }

    bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }
    bool operator!=(const FKey& Other) const { return KeyName != Other.KeyName; }
    // Alphabetical by name ignoring case (stable across runs).
    bool operator<(const FKey& Other) const { return KeyName.LexicalLess(Other.KeyName); }

    // Null for unknown keys.
    const FKeyDetails* GetDetails() const;

private:
    bool HasFlag(EKeyFlags Flag) const;

    FName KeyName;
};

inline std::size_t GetTypeHash(const FKey& Key)
{
    return GetTypeHash(Key.GetFName());
}

template <> struct std::hash<FKey>
{
    std::size_t operator()(const FKey& Key) const noexcept { return GetTypeHash(Key); }
};

struct FKeyDetails
{
    FKey Key;
    std::string LongDisplayName;
    // Empty when the long name is the only one.
    std::string ShortDisplayName;
    uint8 Flags = 0;

    bool HasFlag(EKeyFlags Flag) const { return (Flags & static_cast<uint8>(Flag)) != 0; }
};

struct EKeys
{
    static const FKey Invalid;

    // Keyboard
    static const FKey BackSpace, Tab, Enter, Pause, CapsLock, Escape, SpaceBar, PageUp, PageDown, End, Home;
    static const FKey Left, Up, Right, Down, Insert, Delete;
    static const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
    static const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
    static const FKey NumPadZero, NumPadOne, NumPadTwo, NumPadThree, NumPadFour, NumPadFive, NumPadSix, NumPadSeven,
        NumPadEight, NumPadNine;
    static const FKey Multiply, Add, Subtract, Decimal, Divide;
    static const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;
    static const FKey NumLock, ScrollLock;
    static const FKey LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand;
    static const FKey Semicolon, Equals, Comma, Underscore, Hyphen, Period, Slash, Tilde, LeftBracket, Backslash,
        RightBracket, Apostrophe;

    // Mouse
    static const FKey MouseX, MouseY, MouseWheelAxis, MouseScrollUp, MouseScrollDown;
    static const FKey LeftMouseButton, RightMouseButton, MiddleMouseButton, ThumbMouseButton, ThumbMouseButton2;

    // Gamepad: sticks and triggers as axes
    static const FKey Gamepad_LeftX, Gamepad_LeftY, Gamepad_RightX, Gamepad_RightY;
    static const FKey Gamepad_LeftTriggerAxis, Gamepad_RightTriggerAxis;
    // Gamepad: buttons, and sticks and triggers as buttons
    static const FKey Gamepad_LeftThumbstick, Gamepad_RightThumbstick;
    static const FKey Gamepad_Special_Left, Gamepad_Special_Right;
    static const FKey Gamepad_FaceButton_Bottom, Gamepad_FaceButton_Right, Gamepad_FaceButton_Left,
        Gamepad_FaceButton_Top;
    static const FKey Gamepad_LeftShoulder, Gamepad_RightShoulder, Gamepad_LeftTrigger, Gamepad_RightTrigger;
    static const FKey Gamepad_DPad_Up, Gamepad_DPad_Down, Gamepad_DPad_Right, Gamepad_DPad_Left;
    static const FKey Gamepad_LeftStick_Up, Gamepad_LeftStick_Down, Gamepad_LeftStick_Right, Gamepad_LeftStick_Left;
    static const FKey Gamepad_RightStick_Up, Gamepad_RightStick_Down, Gamepad_RightStick_Right, Gamepad_RightStick_Left;

    static const FKey Virtual_Gamepad_Accept, Virtual_Gamepad_Back;

    // Every known key in table order.
    static const std::vector<FKeyDetails>& GetAllKeys();
    static const FKeyDetails* GetKeyDetails(const FKey& Key);
};
