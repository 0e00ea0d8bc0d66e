/*
 * Collects key and axis events into per-key states and, on each ProcessInputStack run, turns them
 * into delegate calls. InputKey and InputAxis record into KeyStates; LatchFrameEvents moves what
 * they gathered to the per-frame fields that bindings are tested against. EvaluateComponent then
 * queues dispatches for each component in stack order, MaskLessSpecificChords marks chords that
 * another one masks, and only then do handlers run. The action and axis maps are copies of the
 * input settings, refreshed when the settings' keymap revision differs.
 */
#include "Input/PlayerInput.h"

#include "Input/InputComponent.h"
#include "Input/Mappings/InputSettings.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UPlayerInput);

namespace
{
// The virtual keys menus read follow these face buttons.
const FKey* GetVirtualKeyFor(const FKey& Key)
{
    if (Key == EKeys::Gamepad_FaceButton_Bottom)
    {
        return &EKeys::Virtual_Gamepad_Accept;
    }
    if (Key == EKeys::Gamepad_FaceButton_Right)
    {
        return &EKeys::Virtual_Gamepad_Back;
    }
    return nullptr;
}

// Mouse axes report movement, so a frame without events reads zero; sticks report positions.
bool IsRelativeAxis(const FKey& Key)
{
    return Key == EKeys::MouseX || Key == EKeys::MouseY || Key == EKeys::MouseWheelAxis;
}

// Pressed before repeated before released, so a press and release in one frame arrive in order.
int32 EventOrder(EInputEvent Event)
{
    switch (Event)
    {
    case IE_Pressed:
        return 0;
    case IE_Repeat:
        return 1;
    case IE_DoubleClick:
        return 2;
    default:
        return 3;
    }
}
} // namespace

// Counts the event for the next stack run but updates the held state at once, so IsPressed changes
// before any binding fires. A double click counts as both one press and one double click.
bool UPlayerInput::InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed, bool bGamepad)
{
    (void)bGamepad;
    if (!Key.IsValid() || Event >= IE_Axis)
    {
        return false;
    }
    FKeyState& State = FindOrAddState(Key);
    switch (Event)
    {
    case IE_DoubleClick:
        // The second click of a double click is a press too.
        ++State.EventAccumulator[IE_Pressed];
        [[fallthrough]];
    case IE_Pressed:
        State.bUpUntilPressed = false;
        State.bDown = true;
        State.RawValue = AmountDepressed;
        break;
    case IE_Released:
        // FlushPressedKeys has already counted a release for this key, so the real one only clears
        // the flag. Counting it would fire released bindings twice.
        if (State.bUpUntilPressed)
        {
            State.bUpUntilPressed = false;
            return true;
        }
        State.bDown = false;
        State.RawValue = 0.0f;
        break;
    default:
        // A key held through a flush may keep sending repeats; they are dropped until a press or
        // the real release clears the flag.
        if (State.bUpUntilPressed)
        {
            return true;
        }
        break;
    }
    ++State.EventAccumulator[Event];
    // The virtual key goes through the same path with a state of its own, so it is counted and
    // consumed apart from the face button. The recursion ends after one step, as GetVirtualKeyFor
    // knows only the two face buttons.
    if (const FKey* VirtualKey = GetVirtualKeyFor(Key))
    {
        InputKey(*VirtualKey, Event, AmountDepressed, true);
    }
    return true;
}

bool UPlayerInput::InputAxis(const FKey& Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
    (void)DeltaTime;
    (void)NumSamples;
    (void)bGamepad;
    // One NaN or infinity would stay in the accumulated sum and spoil the whole frame's value, so
    // such samples are refused.
    if (!Key.IsValid() || !std::isfinite(Delta))
    {
        return false;
    }
    FKeyState& State = FindOrAddState(Key);
    if (IsRelativeAxis(Key))
    {
        // Movement adds up until the next latch: samples of 3 and -1 give 2. RawValue keeps the
        // last latched sum until then.
        State.RawValueAccumulator += Delta;
    }
    else
    {
        State.RawValue = Delta;
    }
    return true;
}

void UPlayerInput::ForceRebuildingKeyMaps()
{
    const UInputSettings* Settings = UInputSettings::GetInputSettings();
    ActionKeyMap.clear();
    AxisKeyMap.clear();
    AxisProperties.clear();
    for (const FInputActionKeyMapping& Mapping : Settings->GetActionMappings())
    {
        ActionKeyMap[Mapping.ActionName].push_back(Mapping);
    }
    for (const FInputAxisKeyMapping& Mapping : Settings->GetAxisMappings())
    {
        AxisKeyMap[Mapping.AxisName].push_back(Mapping);
    }
    for (const FInputAxisConfigEntry& Entry : Settings->AxisConfig)
    {
        AxisProperties[FKey(Entry.AxisKeyName)] = Entry.AxisProperties;
    }
    KeyMapRevision = Settings->GetKeymapRevision();
}

void UPlayerInput::RebuildKeyMapsIfNeeded()
{
    if (KeyMapRevision != UInputSettings::GetInputSettings()->GetKeymapRevision())
    {
        ForceRebuildingKeyMaps();
    }
}

// Applies dead zone, sensitivity, exponent and inversion in that order. With a dead zone of 0.2,
// sensitivity 1 and exponent 2, a raw -0.6 becomes -(0.4 / 0.8) = -0.5, then -0.25, and 0.25 if
// inverted. A key without properties passes through unchanged.
float UPlayerInput::MassageAxisInput(const FKey& Key, float RawValue) const
{
    const auto Found = AxisProperties.find(Key);
    if (Found == AxisProperties.end())
    {
        return RawValue;
    }
    const FInputAxisProperties& Props = Found->second;
    float Value = RawValue;
    if (Props.DeadZone > 0.0f)
    {
        const float Magnitude = std::fabs(Value);
        Value = Magnitude <= Props.DeadZone
                    ? 0.0f
                    : std::copysign((Magnitude - Props.DeadZone) / (1.0f - Props.DeadZone), Value);
    }
    Value *= Props.Sensitivity;
    if (Props.Exponent != 1.0f)
    {
        // The power of a negative base with a fractional exponent is NaN, so it is taken of the
        // magnitude and the sign put back.
        Value = std::copysign(std::pow(std::fabs(Value), Props.Exponent), Value);
    }
    return Props.bInvert ? -Value : Value;
}

void UPlayerInput::LatchFrameEvents()
{
    for (auto& Entry : KeyStates)
    {
        FKeyState& State = Entry.second;
        // Events that arrive after this, including those sent by handlers, count for the next run.
        // A press and a release between two runs give one of each in EventCounts, though bDown is
        // already false.
        State.EventCounts = State.EventAccumulator;
        State.EventAccumulator.fill(0);
        if (IsRelativeAxis(Entry.first))
        {
            State.RawValue = State.RawValueAccumulator;
            State.RawValueAccumulator = 0.0f;
        }
        State.Value = MassageAxisInput(Entry.first, State.RawValue);
        State.bConsumed = false;
    }
}

bool UPlayerInput::ChordFires(const FInputChord& Chord, EInputEvent Event) const
{
    // A key that was never reported has no state and cannot fire. Modifiers are judged by whether
    // they are held now, and bConsumed is checked for the chord's main key alone.
    const FKeyState* State = GetKeyState(Chord.Key);
    return State && !State->bConsumed && State->EventCounts[Event] > 0 && (!Chord.bShift || IsShiftPressed()) &&
           (!Chord.bCtrl || IsCtrlPressed()) && (!Chord.bAlt || IsAltPressed()) && (!Chord.bCmd || IsCmdPressed());
}

void UPlayerInput::EvaluateComponent(UInputComponent& Component, bool bGamePaused)
{
    KeysToConsume.clear();
    for (const FInputActionBinding& Binding : Component.ActionBindings)
    {
        if (bGamePaused && !Binding.bExecuteWhenPaused)
        {
            continue;
        }
        const auto Mappings = ActionKeyMap.find(Binding.ActionName);
        if (Mappings == ActionKeyMap.end())
        {
            continue;
        }
        for (const FInputActionKeyMapping& Mapping : Mappings->second)
        {
            const FInputChord Chord(Mapping.Key, Mapping.bShift, Mapping.bCtrl, Mapping.bAlt, Mapping.bCmd);
            if (ChordFires(Chord, Binding.KeyEvent))
            {
                // The delegate is copied into the list, which is read only after the walk. An
                // action mapped to two keys that both fire is dispatched twice.
                ChordDispatches.push_back({Chord, Binding.KeyEvent, Binding.ActionDelegate, false});
                if (Binding.bConsumeInput)
                {
                    KeysToConsume.push_back(Chord.Key);
                }
            }
        }
    }
    for (const FInputKeyBinding& Binding : Component.KeyBindings)
    {
        if ((bGamePaused && !Binding.bExecuteWhenPaused) || !ChordFires(Binding.Chord, Binding.KeyEvent))
        {
            continue;
        }
        ChordDispatches.push_back({Binding.Chord, Binding.KeyEvent, Binding.KeyDelegate, false});
        if (Binding.bConsumeInput)
        {
            KeysToConsume.push_back(Binding.Chord.Key);
        }
    }
    for (FInputAxisBinding& Binding : Component.AxisBindings)
    {
        if (bGamePaused && !Binding.bExecuteWhenPaused)
        {
            continue;
        }
        float Value = 0.0f;
        const auto Mappings = AxisKeyMap.find(Binding.AxisName);
        if (Mappings != AxisKeyMap.end())
        {
            for (const FInputAxisKeyMapping& Mapping : Mappings->second)
            {
                const FKeyState* State = GetKeyState(Mapping.Key);
                if (State && !State->bConsumed)
                {
                    // Opposite keys cancel out: with both held at value 1 and scales of 1 and -1,
                    // the sum is 0.
                    Value += State->Value * Mapping.Scale;
                    if (Binding.bConsumeInput)
                    {
                        KeysToConsume.push_back(Mapping.Key);
                    }
                }
            }
        }
        Binding.AxisValue = Value;
        // Queued even when the value is zero or the axis has no mapping, so a handler sees the
        // axis return to rest.
        AxisDispatches.push_back({Binding.AxisDelegate, Value});
    }
    // Consumed after the whole component, so every binding of one component sees the same keys.
    for (const FKey& Key : KeysToConsume)
    {
        if (FKeyState* State = FindState(Key))
        {
            State->bConsumed = true;
        }
    }
}

void UPlayerInput::MaskLessSpecificChords()
{
    for (FChordDispatch& Candidate : ChordDispatches)
    {
        for (const FChordDispatch& Other : ChordDispatches)
        {
            // Only chords that saw the same kind of event compete, so a press cannot mask a
            // release. The comparison spans the whole walk, since the list holds dispatches from
            // every component evaluated.
            if (&Other != &Candidate && Other.Event == Candidate.Event &&
                Other.Chord.GetRelationship(Candidate.Chord) == FInputChord::ERelationshipType::Masks)
            {
                Candidate.bMasked = true;
                break;
            }
        }
    }
}

void UPlayerInput::ProcessInputStack(const std::vector<UInputComponent*>& InputComponentStack, float DeltaTime,
                                     bool bGamePaused)
{
    (void)DeltaTime;
    // A handler that runs the stack again would clear the dispatch lists being iterated below, so
    // the nested call returns at once.
    if (bProcessingStack)
    {
        return;
    }
    bProcessingStack = true;
    RebuildKeyMapsIfNeeded();
    LatchFrameEvents();
    ChordDispatches.clear();
    AxisDispatches.clear();
    for (UInputComponent* Component : InputComponentStack)
    {
        if (!IsValid(Component))
        {
            continue;
        }
        EvaluateComponent(*Component, bGamePaused);
        if (Component->bBlockInput)
        {
            break;
        }
    }
    MaskLessSpecificChords();
    // Stable, so dispatches of the same kind keep the order of the stack and of the bindings.
    std::stable_sort(ChordDispatches.begin(), ChordDispatches.end(),
                     [](const FChordDispatch& A, const FChordDispatch& B)
                     { return EventOrder(A.Event) < EventOrder(B.Event); });
    // Handlers run after the walk, so one that changes the stack cannot disturb it.
    for (const FAxisDispatch& Dispatch : AxisDispatches)
    {
        Dispatch.Delegate.ExecuteIfBound(Dispatch.Value);
    }
    for (const FChordDispatch& Dispatch : ChordDispatches)
    {
        if (!Dispatch.bMasked)
        {
            Dispatch.Delegate.ExecuteIfBound();
        }
    }
    bProcessingStack = false;
}

void UPlayerInput::FlushPressedKeys()
{
    for (auto& Entry : KeyStates)
    {
        FKeyState& State = Entry.second;
        if (State.bDown)
        {
            ++State.EventAccumulator[IE_Released];
            State.bDown = false;
            State.bUpUntilPressed = true;
        }
        State.RawValue = 0.0f;
        State.RawValueAccumulator = 0.0f;
    }
}

FKeyState* UPlayerInput::FindState(const FKey& Key)
{
    const auto Found = KeyStates.find(Key);
    return Found != KeyStates.end() ? &Found->second : nullptr;
}

const FKeyState* UPlayerInput::GetKeyState(const FKey& Key) const
{
    const auto Found = KeyStates.find(Key);
    return Found != KeyStates.end() ? &Found->second : nullptr;
}

bool UPlayerInput::IsPressed(const FKey& Key) const
{
    const FKeyState* State = GetKeyState(Key);
    return State && State->bDown;
}

bool UPlayerInput::WasJustPressed(const FKey& Key) const
{
    const FKeyState* State = GetKeyState(Key);
    return State && State->EventCounts[IE_Pressed] > 0;
}

bool UPlayerInput::WasJustReleased(const FKey& Key) const
{
    const FKeyState* State = GetKeyState(Key);
    return State && State->EventCounts[IE_Released] > 0;
}

float UPlayerInput::GetKeyValue(const FKey& Key) const
{
    const FKeyState* State = GetKeyState(Key);
    return State ? State->Value : 0.0f;
}

float UPlayerInput::GetRawKeyValue(const FKey& Key) const
{
    const FKeyState* State = GetKeyState(Key);
    return State ? State->RawValue : 0.0f;
}
