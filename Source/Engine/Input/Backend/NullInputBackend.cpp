/*
 * Turns events queued by hand into message handler calls. Each Queue method appends one record and
 * fills in the fields its kind needs; Tick takes the whole queue, passes the records to Deliver in
 * order, then ticks the pad tracker. Deliver sends pad events to the tracker and the other kinds
 * straight to the handler.
 */
#include "Input/Backend/NullInputBackend.h"

#include "Input/Backend/GenericApplicationMessageHandler.h"

#include <algorithm>

// The reference points into the vector, so a caller fills it in before queueing anything else: a
// later append may reallocate and leave it dangling.
FNullInputBackend::FQueuedEvent& FNullInputBackend::Enqueue(EEventKind Kind)
{
    FQueuedEvent& Event = Queue.emplace_back();
    Event.Kind = Kind;
    return Event;
}

void FNullInputBackend::QueueKey(const FKey& Key, bool bDown, bool bRepeat, uint32 CharacterCode)
{
    FQueuedEvent& Event = Enqueue(EEventKind::Key);
    Event.Key = Key;
    Event.bDown = bDown;
    Event.bRepeat = bRepeat;
    Event.Code = CharacterCode;
}

void FNullInputBackend::QueueText(char32_t Character)
{
    FQueuedEvent& Event = Enqueue(EEventKind::Text);
    // Code serves two kinds of event: the character code of a Key, the typed code point of a Text.
    Event.Code = static_cast<uint32>(Character);
}

void FNullInputBackend::QueueMouseButton(const FKey& Button, bool bDown, FVector2D Position)
{
    FQueuedEvent& Event = Enqueue(EEventKind::MouseButton);
    Event.Key = Button;
    Event.bDown = bDown;
    Event.Position = Position;
}

void FNullInputBackend::QueueMouseMove(FVector2D Position, FVector2D Delta)
{
    FQueuedEvent& Event = Enqueue(EEventKind::MouseMove);
    Event.Position = Position;
    Event.Delta = Delta;
}

void FNullInputBackend::QueueMouseWheel(float Steps)
{
    FQueuedEvent& Event = Enqueue(EEventKind::MouseWheel);
    Event.Value = Steps;
}

void FNullInputBackend::QueueGamepadConnect(FInputDeviceId DeviceId, std::string HardwareIdentifier)
{
    FQueuedEvent& Event = Enqueue(EEventKind::GamepadConnect);
    Event.DeviceId = DeviceId;
    Event.HardwareIdentifier = std::move(HardwareIdentifier);
}

void FNullInputBackend::QueueGamepadDisconnect(FInputDeviceId DeviceId)
{
    FQueuedEvent& Event = Enqueue(EEventKind::GamepadDisconnect);
    Event.DeviceId = DeviceId;
}

void FNullInputBackend::QueueGamepadButton(FInputDeviceId DeviceId, const FKey& Key, bool bDown)
{
    FQueuedEvent& Event = Enqueue(EEventKind::GamepadButton);
    Event.Key = Key;
    Event.bDown = bDown;
    Event.DeviceId = DeviceId;
}

void FNullInputBackend::QueueGamepadAnalog(FInputDeviceId DeviceId, const FKey& Key, float Value)
{
    FQueuedEvent& Event = Enqueue(EEventKind::GamepadAnalog);
    Event.Key = Key;
    Event.Value = Value;
    Event.DeviceId = DeviceId;
}

void FNullInputBackend::QueueActivation(bool bActive)
{
    FQueuedEvent& Event = Enqueue(EEventKind::Activation);
    // bDown doubles as the focus state here; Deliver passes it to OnWindowActivationChanged.
    Event.bDown = bActive;
}

void FNullInputBackend::Tick(float DeltaSeconds)
{
    // Taken first: a handler may queue more, which waits for the next stage.
    std::vector<FQueuedEvent> Events;
    // Records queued during delivery land in the other vector, so the references held by the loop
    // below stay valid.
    Events.swap(Queue);
    for (const FQueuedEvent& Event : Events)
    {
        Deliver(Event);
    }
    // Comes after the loop, so the tracker has this stage's presses, releases and disconnects
    // before its time advances.
    Pads.Tick(DeltaSeconds);
}

void FNullInputBackend::Deliver(const FQueuedEvent& Event)
{
    // Read afresh for each event, so a handler changed during one delivery takes effect from the
    // next.
    FGenericApplicationMessageHandler* Target = MessageHandler;
    // Pad events are handled first and return, because the pad list and the tracker must be
    // updated even when no handler is set.
    switch (Event.Kind)
    {
    case EEventKind::GamepadConnect:
        // Listed before the tracker hears of it, so a lookup made from within Connect already
        // finds the identifier.
        ConnectedPads.push_back(FConnectedPad{Event.DeviceId, {"NullGamepad", Event.HardwareIdentifier}});
        Pads.Connect(Event.DeviceId);
        return;
    case EEventKind::GamepadDisconnect:
        // Removes every entry with this id; an unknown id removes nothing.
        std::erase_if(ConnectedPads, [&Event](const FConnectedPad& Pad) { return Pad.DeviceId == Event.DeviceId; });
        Pads.Disconnect(Event.DeviceId);
        return;
    case EEventKind::GamepadButton:
        Pads.Button(Event.DeviceId, Event.Key, Event.bDown);
        return;
    case EEventKind::GamepadAnalog:
        Pads.Analog(Event.DeviceId, Event.Key, Event.Value);
        return;
    default:
        break;
    }
    if (!Target)
    {
        return;
    }
    switch (Event.Kind)
    {
    case EEventKind::Key:
        if (Event.bDown)
        {
            Target->OnKeyDown(Event.Key, Event.Code, Event.bRepeat);
        }
        else
        {
            // A release goes out as a non-repeat whatever flag was queued.
            Target->OnKeyUp(Event.Key, Event.Code, false);
        }
        break;
    case EEventKind::Text:
        Target->OnKeyChar(static_cast<char32_t>(Event.Code), false);
        break;
    case EEventKind::MouseButton:
        if (Event.bDown)
        {
            Target->OnMouseDown(Event.Key, Event.Position);
        }
        else
        {
            Target->OnMouseUp(Event.Key, Event.Position);
        }
        break;
    case EEventKind::MouseMove:
        // Movement is sent before position. The casts cut fractions toward zero: a Delta of (1.9,
        // -0.5) is sent as 1 and 0.
        Target->OnRawMouseMove(static_cast<int32>(Event.Delta.X), static_cast<int32>(Event.Delta.Y));
        Target->OnMouseMove(Event.Position);
        break;
    case EEventKind::MouseWheel:
        // QueueMouseWheel records no cursor position, so a default vector is sent.
        Target->OnMouseWheel(Event.Value, FVector2D());
        break;
    case EEventKind::Activation:
        Target->OnWindowActivationChanged(Event.bDown);
        break;
    default:
        break;
    }
}

FHardwareDeviceIdentifier FNullInputBackend::GetInputDeviceHardwareIdentifier(FInputDeviceId DeviceId) const
{
    for (const FConnectedPad& Pad : ConnectedPads)
    {
        if (Pad.DeviceId == DeviceId)
        {
            return Pad.Identifier;
        }
    }
    return {};
}
