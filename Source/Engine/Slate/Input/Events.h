/*
 * Input events are small value objects: the constructor fills them and handlers read them through
 * const getters. FInputEvent holds the modifiers, user, device and repeat flag, and the key,
 * character, pointer and navigation events add their own data to it. Focus and capture-lost events
 * stand apart and carry a user index without modifiers or a device. A drag and drop event is a
 * copy of a pointer event plus a shared reference to the operation being dragged.
 */
#pragma once

#include "Core/Math/Vector2D.h"
#include "Input/Keys/InputCoreTypes.h"
#include "Input/Keys/Keys.h"
#include "Slate/Types/SlateEnums.h"

#include <memory>
#include <set>

// The events widgets handle: keys, characters, analog values, the pointer, focus, navigation and
// drag and drop. Positions are window pixels; widgets turn them local with their geometry.

struct FModifierKeysState
{
    // Left and right keys are kept apart so a handler can tell the sides; the combined queries
    // below are true when either side is down.
    bool bIsLeftShiftDown = false;
    bool bIsRightShiftDown = false;
    bool bIsLeftControlDown = false;
    bool bIsRightControlDown = false;
    bool bIsLeftAltDown = false;
    bool bIsRightAltDown = false;

    bool IsShiftDown() const { return bIsLeftShiftDown || bIsRightShiftDown; }
    bool IsControlDown() const { return bIsLeftControlDown || bIsRightControlDown; }
    bool IsAltDown() const { return bIsLeftAltDown || bIsRightAltDown; }
};

// State common to the derived input events. The members are private with no setters, so a derived
// class must hand its values to this constructor.
class FInputEvent
{
public:
    FInputEvent() = default;
    FInputEvent(const FModifierKeysState& InModifiers, uint32 InUserIndex, bool bInIsRepeat,
                FInputDeviceId InDeviceId = KeyboardMouseInputDeviceId)
        : Modifiers(InModifiers), UserIndex(InUserIndex), DeviceId(InDeviceId), bIsRepeat(bInIsRepeat)
    {
    }
    virtual ~FInputEvent() = default;

    bool IsRepeat() const { return bIsRepeat; }
    bool IsShiftDown() const { return Modifiers.IsShiftDown(); }
    bool IsControlDown() const { return Modifiers.IsControlDown(); }
    bool IsAltDown() const { return Modifiers.IsAltDown(); }
    const FModifierKeysState& GetModifierKeys() const { return Modifiers; }
    uint32 GetUserIndex() const { return UserIndex; }
    FInputDeviceId GetInputDeviceId() const { return DeviceId; }

private:
    FModifierKeysState Modifiers;
    uint32 UserIndex = 0;
    FInputDeviceId DeviceId = KeyboardMouseInputDeviceId;
    bool bIsRepeat = false;
};

class FKeyEvent : public FInputEvent
{
public:
    FKeyEvent() = default;
    // InCharacterCode comes before InDeviceId, so a caller that wants to name a device must pass a
    // character code too, 0 if there is none.
    FKeyEvent(const FKey& InKey, const FModifierKeysState& InModifiers, uint32 InUserIndex, bool bInIsRepeat,
              uint32 InCharacterCode = 0, FInputDeviceId InDeviceId = KeyboardMouseInputDeviceId)
        : FInputEvent(InModifiers, InUserIndex, bInIsRepeat, InDeviceId), Key(InKey), CharacterCode(InCharacterCode)
    {
    }
    const FKey& GetKey() const { return Key; }
    uint32 GetCharacter() const { return CharacterCode; }

private:
    FKey Key;
    uint32 CharacterCode = 0;
};

class FAnalogInputEvent : public FKeyEvent
{
public:
    FAnalogInputEvent() = default;
    // The literal 0 fills the character code of FKeyEvent, so GetCharacter returns 0 for events
    // built here.
    FAnalogInputEvent(const FKey& InKey, const FModifierKeysState& InModifiers, uint32 InUserIndex, bool bInIsRepeat,
                      float InAnalogValue, FInputDeviceId InDeviceId = KeyboardMouseInputDeviceId)
        : FKeyEvent(InKey, InModifiers, InUserIndex, bInIsRepeat, 0, InDeviceId), AnalogValue(InAnalogValue)
    {
    }
    float GetAnalogValue() const { return AnalogValue; }

private:
    float AnalogValue = 0.0f;
};

class FCharacterEvent : public FInputEvent
{
public:
    FCharacterEvent() = default;
    // No device is passed on, so these events carry KeyboardMouseInputDeviceId.
    FCharacterEvent(char32_t InCharacter, const FModifierKeysState& InModifiers, uint32 InUserIndex, bool bInIsRepeat)
        : FInputEvent(InModifiers, InUserIndex, bInIsRepeat), Character(InCharacter)
    {
    }
    char32_t GetCharacter() const { return Character; }

private:
    char32_t Character = 0;
};

class FPointerEvent : public FInputEvent
{
public:
    FPointerEvent() = default;
    // The pressed buttons are copied into the event, so it stays a snapshot if the caller's set
    // changes later. The repeat flag is fixed to false.
    FPointerEvent(uint32 InUserIndex, const FVector2D& InScreenSpacePosition,
                  const FVector2D& InLastScreenSpacePosition, const std::set<FKey>& InPressedButtons,
                  const FKey& InEffectingButton, float InWheelDelta, const FModifierKeysState& InModifiers)
        : FInputEvent(InModifiers, InUserIndex, false), ScreenSpacePosition(InScreenSpacePosition),
          LastScreenSpacePosition(InLastScreenSpacePosition), PressedButtons(InPressedButtons),
          EffectingButton(InEffectingButton), WheelDelta(InWheelDelta)
    {
    }

    const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
    const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
    // Movement since the last position in window pixels: from (100, 50) to (103, 48) gives (3,
    // -2). It is not scaled to any widget's local units.
    FVector2D GetCursorDelta() const { return ScreenSpacePosition - LastScreenSpacePosition; }
    // Looks in the set of held buttons, not at the effecting button, so the two can be asked about
    // separately.
    bool IsMouseButtonDown(const FKey& Button) const { return PressedButtons.count(Button) > 0; }
    const std::set<FKey>& GetPressedButtons() const { return PressedButtons; }
    const FKey& GetEffectingButton() const { return EffectingButton; }
    float GetWheelDelta() const { return WheelDelta; }

private:
    FVector2D ScreenSpacePosition;
    FVector2D LastScreenSpacePosition;
    std::set<FKey> PressedButtons;
    FKey EffectingButton;
    float WheelDelta = 0.0f;
};

class FFocusEvent
{
public:
    FFocusEvent() = default;
    FFocusEvent(EFocusCause InCause, uint32 InUserIndex) : Cause(InCause), UserIndex(InUserIndex) {}
    EFocusCause GetCause() const { return Cause; }
    uint32 GetUser() const { return UserIndex; }

private:
    // A default-constructed event reads as focus set directly for user 0.
    EFocusCause Cause = EFocusCause::SetDirectly;
    uint32 UserIndex = 0;
};

struct FCaptureLostEvent
{
    uint32 UserIndex = 0;
};

enum class EUINavigation : uint8
{
    // Values count up from 0, so Num equals the number of real directions, 6. Add new directions
    // before Num; Invalid comes after it and must not index an array sized by Num.
    Left,
    Right,
    Up,
    Down,
    Next,
    Previous,
    Num,
    Invalid,
};

enum class EUINavigationGenesis : uint8
{
    Keyboard,
    Controller,
    User,
};

class FNavigationEvent : public FInputEvent
{
public:
    FNavigationEvent() = default;
    FNavigationEvent(const FModifierKeysState& InModifiers, uint32 InUserIndex, EUINavigation InType,
                     EUINavigationGenesis InGenesis)
        : FInputEvent(InModifiers, InUserIndex, false), Type(InType), Genesis(InGenesis)
    {
    }
    EUINavigation GetNavigationType() const { return Type; }
    EUINavigationGenesis GetNavigationGenesis() const { return Genesis; }

private:
    // A default-constructed event names no direction, so check for Invalid before using the type
    // as an index.
    EUINavigation Type = EUINavigation::Invalid;
    EUINavigationGenesis Genesis = EUINavigationGenesis::Keyboard;
};

// A forward declaration is enough while only a shared pointer is held. The body of GetOperationAs
// needs the full type and is in DragAndDrop.h, which code calling it must include.
class FDragDropOperation;

class FDragDropEvent : public FPointerEvent
{
public:
    // Copies the whole pointer event, so position, buttons and modifiers read the same as in the
    // source event. The operation is shared, not copied: changes a handler makes to it are seen by
    // its other holders.
    FDragDropEvent(const FPointerEvent& InPointer, std::shared_ptr<FDragDropOperation> InOperation)
        : FPointerEvent(InPointer), Operation(std::move(InOperation))
    {
    }
    const std::shared_ptr<FDragDropOperation>& GetOperation() const { return Operation; }
    // The operation when it is of OperationType (or derives from it), else null.
    template <typename OperationType> std::shared_ptr<OperationType> GetOperationAs() const;

private:
    std::shared_ptr<FDragDropOperation> Operation;
};
