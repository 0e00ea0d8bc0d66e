/*
 * Turns input events queued by code, not by a device, into message handler calls. The Queue
 * methods fill in the fields their kind needs and append to one list, so events of different kinds
 * keep the order they were queued in. Tick takes that list and passes each event to Deliver, which
 * sends gamepad events to Pads and the rest to the message handler. ConnectedPads is kept beside
 * Pads so that hardware identifiers can be looked up by device id.
 */
#include "Input/NullInputBackend.h"

#include "Input/GenericApplicationMessageHandler.h"

#include <algorithm>

void FNullInputBackend::QueueKey(const FKey& Key, bool bDown, bool bRepeat, uint32 CharacterCode)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::Key;
    Event.Key = Key;
    Event.bDown = bDown;
    Event.bRepeat = bRepeat;
    Event.Code = CharacterCode;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueText(char32_t Character)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::Text;
    // Code does double duty: the character here, the character code in a key event. Deliver casts
    // it back to char32_t for OnKeyChar.
    Event.Code = static_cast<uint32>(Character);
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueMouseButton(const FKey& Button, bool bDown, FVector2D Position)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::MouseButton;
    Event.Key = Button;
    Event.bDown = bDown;
    Event.Position = Position;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueMouseMove(FVector2D Position, FVector2D Delta)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::MouseMove;
    Event.Position = Position;
    Event.Delta = Delta;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueMouseWheel(float Steps)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::MouseWheel;
    Event.Value = Steps;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueGamepadConnect(FInputDeviceId DeviceId, std::string HardwareIdentifier)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::GamepadConnect;
    Event.DeviceId = DeviceId;
    Event.HardwareIdentifier = std::move(HardwareIdentifier);
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueGamepadDisconnect(FInputDeviceId DeviceId)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::GamepadDisconnect;
    Event.DeviceId = DeviceId;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueGamepadButton(FInputDeviceId DeviceId, const FKey& Key, bool bDown)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::GamepadButton;
    Event.DeviceId = DeviceId;
    Event.Key = Key;
    Event.bDown = bDown;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueGamepadAnalog(FInputDeviceId DeviceId, const FKey& Key, float Value)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::GamepadAnalog;
    Event.DeviceId = DeviceId;
    Event.Key = Key;
    Event.Value = Value;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::QueueActivation(bool bActive)
{
    FQueuedEvent Event;
    Event.Kind = EEventKind::Activation;
    // Activation borrows bDown for the active flag; Deliver hands it to OnWindowActivationChanged.
    Event.bDown = bActive;
    Queue.push_back(std::move(Event));
}

void FNullInputBackend::Tick(float DeltaSeconds)
{
    // Taken first: a handler may queue more, which waits for the next stage.
    std::vector<FQueuedEvent> Events;
    Events.swap(Queue);
    for (const FQueuedEvent& Event : Events)
    {
        Deliver(Event);
    }
    // Run after delivery, so Pads has this tick's connects, buttons and stick values before its
    // own step. It runs with an empty queue too.
    Pads.Tick(DeltaSeconds);
}

void FNullInputBackend::Deliver(const FQueuedEvent& Event)
{
    FGenericApplicationMessageHandler* Target = MessageHandler;
    // Gamepad events are settled in this first switch, before the handler check, so the list of
    // connected pads stays right even while no handler is set.
    switch (Event.Kind)
    {
    case EEventKind::GamepadConnect:
        // Listed before Pads.Connect, so a lookup made while the pad connects already finds its
        // identifier.
        ConnectedPads.push_back(FConnectedPad{Event.DeviceId, {"NullGamepad", Event.HardwareIdentifier}});
        Pads.Connect(Event.DeviceId);
        return;
    case EEventKind::GamepadDisconnect:
        // Removes each entry with this id, so a pad queued as connected twice is gone after one
        // disconnect.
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
        // Without a handler the event is lost, not kept: Tick has already taken it out of Queue.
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
        // The cast cuts toward zero, so a delta of 1.9 arrives as 1 and -0.7 as 0. The raw
        // movement goes out before the cursor position.
        Target->OnRawMouseMove(static_cast<int32>(Event.Delta.X), static_cast<int32>(Event.Delta.Y));
        Target->OnMouseMove(Event.Position);
        break;
    case EEventKind::MouseWheel:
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
    // An id that is not connected gets a default identifier, and so does a pad whose connect event
    // is still waiting in Queue.
    return {};
}
