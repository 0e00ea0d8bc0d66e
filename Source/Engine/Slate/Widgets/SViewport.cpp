/*
 * Passes Slate input events on to a platform-style message handler and turns its bool answer into
 * a handled or unhandled reply. Each handler unpacks the event into plain values such as key,
 * position and device, and ignores the geometry. Without an interface every event here is reported
 * unhandled, so SetViewportInterface must be called before input can arrive. The interface is a
 * raw pointer that this widget does not own, so it must be cleared or replaced before its object
 * goes away.
 */
#include "Slate/Widgets/SViewport.h"

void SViewport::Construct(const FArguments& InArgs)
{
    SetContent(InArgs._Content);
}

FReply SViewport::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    // Checked up front because two different calls below use the pointer.
    if (!ViewportInterface)
    {
        return FReply::Unhandled();
    }
    const FKey& Key = InKeyEvent.GetKey();
    // Gamepad buttons arrive as key events too, but the interface takes them through its
    // controller calls, which also need the user. The key name alone decides the path.
    if (Key.IsGamepadKey())
    {
        return ToReply(ViewportInterface->OnControllerButtonPressed(
            Key, FPlatformUserId::CreateFromInternalId(static_cast<int32>(InKeyEvent.GetUserIndex())),
            InKeyEvent.GetInputDeviceId(), InKeyEvent.IsRepeat()));
    }
    // Keyboard keys carry the character and the device, but no user.
    return ToReply(ViewportInterface->OnKeyDown(Key, InKeyEvent.GetCharacter(), InKeyEvent.IsRepeat(),
                                                InKeyEvent.GetInputDeviceId()));
}

FReply SViewport::OnKeyUp(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    if (!ViewportInterface)
    {
        return FReply::Unhandled();
    }
    const FKey& Key = InKeyEvent.GetKey();
    // Must split the same way as OnKeyDown; otherwise a button pressed through the controller call
    // would be released through the keyboard one.
    if (Key.IsGamepadKey())
    {
        return ToReply(ViewportInterface->OnControllerButtonReleased(
            Key, FPlatformUserId::CreateFromInternalId(static_cast<int32>(InKeyEvent.GetUserIndex())),
            InKeyEvent.GetInputDeviceId(), InKeyEvent.IsRepeat()));
    }
    return ToReply(ViewportInterface->OnKeyUp(Key, InKeyEvent.GetCharacter(), InKeyEvent.IsRepeat(),
                                              InKeyEvent.GetInputDeviceId()));
}

FReply SViewport::OnKeyChar(const FGeometry&, const FCharacterEvent& InCharacterEvent)
{
    // The && stops at a null interface, giving false and so an unhandled reply; the handlers below
    // rely on the same short cut.
    return ToReply(ViewportInterface &&
                   ViewportInterface->OnKeyChar(InCharacterEvent.GetCharacter(), InCharacterEvent.IsRepeat(),
                                                InCharacterEvent.GetInputDeviceId()));
}

FReply SViewport::OnAnalogValueChanged(const FGeometry&, const FAnalogInputEvent& InAnalogInputEvent)
{
    // Takes the controller path for every analog key, with no gamepad test, and converts the user
    // index as the button handlers do.
    return ToReply(ViewportInterface &&
                   ViewportInterface->OnControllerAnalog(
                       InAnalogInputEvent.GetKey(),
                       FPlatformUserId::CreateFromInternalId(static_cast<int32>(InAnalogInputEvent.GetUserIndex())),
                       InAnalogInputEvent.GetInputDeviceId(), InAnalogInputEvent.GetAnalogValue()));
}

FReply SViewport::OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
    // Positions are sent in screen space, not relative to this widget, so the receiver must do any
    // conversion itself.
    return ToReply(ViewportInterface &&
                   ViewportInterface->OnMouseDown(MouseEvent.GetEffectingButton(), MouseEvent.GetScreenSpacePosition(),
                                                  MouseEvent.GetInputDeviceId()));
}

FReply SViewport::OnMouseButtonUp(const FGeometry&, const FPointerEvent& MouseEvent)
{
    return ToReply(ViewportInterface &&
                   ViewportInterface->OnMouseUp(MouseEvent.GetEffectingButton(), MouseEvent.GetScreenSpacePosition(),
                                                MouseEvent.GetInputDeviceId()));
}

FReply SViewport::OnMouseButtonDoubleClick(const FGeometry&, const FPointerEvent& MouseEvent)
{
    // A double click goes out as its own call; this handler sends no extra mouse down with it.
    return ToReply(ViewportInterface && ViewportInterface->OnMouseDoubleClick(MouseEvent.GetEffectingButton(),
                                                                              MouseEvent.GetScreenSpacePosition(),
                                                                              MouseEvent.GetInputDeviceId()));
}

FReply SViewport::OnMouseMove(const FGeometry&, const FPointerEvent& MouseEvent)
{
    // Sends the pointer's position and not the distance moved.
    return ToReply(ViewportInterface &&
                   ViewportInterface->OnMouseMove(MouseEvent.GetScreenSpacePosition(), MouseEvent.GetInputDeviceId()));
}

FReply SViewport::OnMouseWheel(const FGeometry&, const FPointerEvent& MouseEvent)
{
    // The delta is passed on unscaled, together with the place where the wheel was turned.
    return ToReply(ViewportInterface &&
                   ViewportInterface->OnMouseWheel(MouseEvent.GetWheelDelta(), MouseEvent.GetScreenSpacePosition(),
                                                   MouseEvent.GetInputDeviceId()));
}
