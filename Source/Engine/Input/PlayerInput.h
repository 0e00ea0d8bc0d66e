#pragma once

// One player's key states and the engine's input stack. Events arrive through InputKey and
// InputAxis at any time in the frame; ProcessInputStack (from the player controller's tick) takes
// what arrived since the last run as this frame's events, then walks the stack's components from
// the top: each binding whose key saw its event fires, consuming keys marked so reach no lower
// component, and a blocking component ends the walk. Axis bindings get, every frame, the sum of
// their keys' values times the mappings' scales; an analog key's value is its raw value after its
// dead zone ((|v| - d) / (1 - d), keeping the sign), sensitivity, exponent and inversion.

#include "Input/InputDelegates.h"
#include "Input/Keys/InputChord.h"
#include "Input/Keys/InputCoreTypes.h"
#include "Input/Mappings/InputMappings.h"
#include "Object/Object.h"

#include <array>
#include <unordered_map>
#include <vector>

class UInputComponent;

struct FKeyState
{
    // 1 or 0 for buttons; the latest value for sticks and triggers; this frame's sum of movement
    // for the mouse axes.
    float RawValue = 0.0f;
    // RawValue after the key's axis properties.
    float Value = 0.0f;
    // Mouse movement since the last run of the stack.
    float RawValueAccumulator = 0.0f;
    std::array<uint16, IE_MAX> EventAccumulator{};
    // The events of the frame the stack last ran for.
    std::array<uint16, IE_MAX> EventCounts{};
    bool bDown = false;
    bool bConsumed = false;
    // Released by a flush while still held: repeats and the release are ignored until a new press.
    bool bUpUntilPressed = false;
};

class UPlayerInput : public UObject
{
    DECLARE_CLASS(UPlayerInput, UObject)

    // A button event. Events on the bottom and right face buttons also drive the virtual accept
    // and back keys. Returns true when the key is known.
    bool InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed = 1.0f, bool bGamepad = false);
    // An analog value: sticks and triggers report where they are now, the mouse axes how far they
    // moved (summed over the frame).
    bool InputAxis(const FKey& Key, float Delta, float DeltaTime = 0.0f, int32 NumSamples = 1, bool bGamepad = false);

    // Stack: the components in the order they get input, first one first.
    void ProcessInputStack(const std::vector<UInputComponent*>& InputComponentStack, float DeltaTime, bool bGamePaused);

    // Releases every held key (the next run of the stack fires their released bindings) and zeroes
    // every analog value. A key still physically held stays up until it is pressed again.
    void FlushPressedKeys();

    bool IsPressed(const FKey& Key) const;
    bool WasJustPressed(const FKey& Key) const;
    bool WasJustReleased(const FKey& Key) const;
    // The key's value this frame after its axis properties (1 or 0 for a button).
    float GetKeyValue(const FKey& Key) const;
    float GetRawKeyValue(const FKey& Key) const;
    const FKeyState* GetKeyState(const FKey& Key) const;
    bool IsShiftPressed() const { return IsPressed(EKeys::LeftShift) || IsPressed(EKeys::RightShift); }
    bool IsCtrlPressed() const { return IsPressed(EKeys::LeftControl) || IsPressed(EKeys::RightControl); }
    bool IsAltPressed() const { return IsPressed(EKeys::LeftAlt) || IsPressed(EKeys::RightAlt); }
    bool IsCmdPressed() const { return IsPressed(EKeys::LeftCommand) || IsPressed(EKeys::RightCommand); }

    // Reads the mappings and axis configuration of the input settings again.
    void ForceRebuildingKeyMaps();
    float MassageAxisInput(const FKey& Key, float RawValue) const;

private:
    struct FNameHash
    {
        std::size_t operator()(FName Name) const { return GetTypeHash(Name); }
    };
    struct FChordDispatch
    {
        FInputChord Chord;
        EInputEvent Event = IE_Pressed;
        FInputActionHandlerSignature Delegate;
        bool bMasked = false;
    };
    struct FAxisDispatch
    {
        FInputAxisHandlerSignature Delegate;
        float Value = 0.0f;
    };

    void RebuildKeyMapsIfNeeded();
    void LatchFrameEvents();
    bool ChordFires(const FInputChord& Chord, EInputEvent Event) const;
    void EvaluateComponent(UInputComponent& Component, bool bGamePaused);
    void MaskLessSpecificChords();
    FKeyState& FindOrAddState(const FKey& Key) { return KeyStates[Key]; }
    FKeyState* FindState(const FKey& Key);

    std::unordered_map<FKey, FKeyState> KeyStates;
    std::unordered_map<FName, std::vector<FInputActionKeyMapping>, FNameHash> ActionKeyMap;
    std::unordered_map<FName, std::vector<FInputAxisKeyMapping>, FNameHash> AxisKeyMap;
    std::unordered_map<FKey, FInputAxisProperties> AxisProperties;
    uint64 KeyMapRevision = 0;
    bool bProcessingStack = false;
    // Reused every frame so the walk does not allocate.
    std::vector<FChordDispatch> ChordDispatches;
    std::vector<FAxisDispatch> AxisDispatches;
    std::vector<FKey> KeysToConsume;
};
