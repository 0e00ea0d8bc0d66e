/*
 * Takes raw platform input, turns it into events, offers them to widgets and passes what they
 * leave unhandled to GameHandler. The platform handlers update modifiers, pressed buttons or the
 * cursor where needed, then call a processing method. Most of those ask the pre-processors first
 * and then route: keys along the focus path, mouse events to the captor or up the path under the
 * cursor. ProcessReply carries out what replies ask for in capture, focus and dragging. A drag
 * goes from DragDetection, to DragDropContent once the mouse has moved far enough, to EndDragDrop
 * on release or cancel.
 */
#include "Slate/Application/SlateApplication.h"

// Sections: platform events, pre-processors, keys, the pointer, replies and capture, drag and drop.

#include "Slate/Widgets/SWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32 UserIndexOf(FPlatformUserId UserId)
{
    // An invalid platform user is treated as user 0, the same user that keyboard and mouse events
    // carry.
    return UserId.IsValid() ? static_cast<uint32>(UserId.GetInternalId()) : 0u;
}
} // namespace

// Section: platform events

bool FSlateApplication::OnKeyChar(char32_t Character, bool bIsRepeat, FInputDeviceId DeviceId)
{
    // The game gets the character only if no widget handled it, as || stops at the first true. The
    // handlers below that forward unhandled input work the same way.
    return ProcessKeyCharEvent(FCharacterEvent(Character, Modifiers, 0, bIsRepeat)) ||
           (ShouldForwardUnhandled() && GameHandler->OnKeyChar(Character, bIsRepeat, DeviceId));
}

bool FSlateApplication::OnKeyDown(const FKey& Key, uint32 CharacterCode, bool bIsRepeat, FInputDeviceId DeviceId)
{
    // The modifiers change before the event is built, so the press of a shift key already carries
    // shift as down, and its release in OnKeyUp no longer does.
    UpdateModifiers(Key, true);
    return ProcessKeyDownEvent(FKeyEvent(Key, Modifiers, 0, bIsRepeat, CharacterCode, DeviceId)) ||
           (ShouldForwardUnhandled() && GameHandler->OnKeyDown(Key, CharacterCode, bIsRepeat, DeviceId));
}

bool FSlateApplication::OnKeyUp(const FKey& Key, uint32 CharacterCode, bool bIsRepeat, FInputDeviceId DeviceId)
{
    UpdateModifiers(Key, false);
    return ProcessKeyUpEvent(FKeyEvent(Key, Modifiers, 0, bIsRepeat, CharacterCode, DeviceId)) ||
           (ShouldForwardUnhandled() && GameHandler->OnKeyUp(Key, CharacterCode, bIsRepeat, DeviceId));
}

bool FSlateApplication::OnMouseDown(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId)
{
    // With the cursor stored first, MakePointerEvent gets the same point as current and previous
    // position, so a press carries no movement. The button joins the set first too, so the event
    // lists it as down.
    CursorPosition = Position;
    PressedMouseButtons.insert(Button);
    return ProcessMouseButtonDownEvent(MakePointerEvent(Position, Button)) ||
           (ShouldForwardUnhandled() && GameHandler->OnMouseDown(Button, Position, DeviceId));
}

bool FSlateApplication::OnMouseUp(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId)
{
    CursorPosition = Position;
    PressedMouseButtons.erase(Button);
    return ProcessMouseButtonUpEvent(MakePointerEvent(Position, Button)) ||
           (ShouldForwardUnhandled() && GameHandler->OnMouseUp(Button, Position, DeviceId));
}

bool FSlateApplication::OnMouseDoubleClick(const FKey& Button, FVector2D Position, FInputDeviceId DeviceId)
{
    CursorPosition = Position;
    PressedMouseButtons.insert(Button);
    return ProcessMouseButtonDoubleClickEvent(MakePointerEvent(Position, Button)) ||
           (ShouldForwardUnhandled() && GameHandler->OnMouseDoubleClick(Button, Position, DeviceId));
}

bool FSlateApplication::OnMouseWheel(float Delta, FVector2D Position, FInputDeviceId DeviceId)
{
    return ProcessMouseWheelOrGestureEvent(MakePointerEvent(Position, FKey(), Delta)) ||
           (ShouldForwardUnhandled() && GameHandler->OnMouseWheel(Delta, Position, DeviceId));
}

bool FSlateApplication::OnMouseMove(FVector2D Position, FInputDeviceId DeviceId)
{
    // CursorPosition is left alone here so that the event pairs the new point with the old one;
    // ProcessMouseMoveEvent stores the new one later.
    return ProcessMouseMoveEvent(MakePointerEvent(Position, FKey())) ||
           (ShouldForwardUnhandled() && GameHandler->OnMouseMove(Position, DeviceId));
}

bool FSlateApplication::OnRawMouseMove(int32 DeltaX, int32 DeltaY, FInputDeviceId DeviceId)
{
    // Relative motion has no place on screen: it is the game's.
    return GameHandler && GameHandler->OnRawMouseMove(DeltaX, DeltaY, DeviceId);
}

bool FSlateApplication::OnControllerAnalog(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                           float AnalogValue)
{
    return ProcessAnalogInputEvent(
               FAnalogInputEvent(Key, Modifiers, UserIndexOf(UserId), false, AnalogValue, DeviceId)) ||
           (ShouldForwardUnhandled() && GameHandler->OnControllerAnalog(Key, UserId, DeviceId, AnalogValue));
}

bool FSlateApplication::OnControllerButtonPressed(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                                  bool bIsRepeat)
{
    return ProcessKeyDownEvent(FKeyEvent(Key, Modifiers, UserIndexOf(UserId), bIsRepeat, 0, DeviceId)) ||
           (ShouldForwardUnhandled() && GameHandler->OnControllerButtonPressed(Key, UserId, DeviceId, bIsRepeat));
}

bool FSlateApplication::OnControllerButtonReleased(const FKey& Key, FPlatformUserId UserId, FInputDeviceId DeviceId,
                                                   bool bIsRepeat)
{
    return ProcessKeyUpEvent(FKeyEvent(Key, Modifiers, UserIndexOf(UserId), bIsRepeat, 0, DeviceId)) ||
           (ShouldForwardUnhandled() && GameHandler->OnControllerButtonReleased(Key, UserId, DeviceId, bIsRepeat));
}

void FSlateApplication::OnInputDeviceConnectionChange(bool bConnected, FPlatformUserId UserId, FInputDeviceId DeviceId)
{
    if (GameHandler)
    {
        GameHandler->OnInputDeviceConnectionChange(bConnected, UserId, DeviceId);
    }
}

bool FSlateApplication::OnWindowActivationChanged(bool bActive)
{
    bAppIsActive = bActive;
    if (!bActive)
    {
        // Releases made while another application is active may not arrive here, so held state is
        // dropped now. The drag ends before the buttons are cleared, because cancelling it builds
        // an event from PressedMouseButtons. Listeners are told last and see the settled state.
        ReleaseAllPointerCapture();
        if (IsDragDropping())
        {
            CancelDragDrop();
        }
        PressedMouseButtons.clear();
        Modifiers = FModifierKeysState();
    }
    ActivationChanged.Broadcast(bActive);
    if (GameHandler)
    {
        GameHandler->OnWindowActivationChanged(bActive);
    }
    return true;
}

void FSlateApplication::UpdateModifiers(const FKey& Key, bool bDown)
{
    // Left and right are kept apart, so letting go of one shift key does not clear the other.
    if (Key == EKeys::LeftShift)
    {
        Modifiers.bIsLeftShiftDown = bDown;
    }
    else if (Key == EKeys::RightShift)
    {
        Modifiers.bIsRightShiftDown = bDown;
    }
    else if (Key == EKeys::LeftControl)
    {
        Modifiers.bIsLeftControlDown = bDown;
    }
    else if (Key == EKeys::RightControl)
    {
        Modifiers.bIsRightControlDown = bDown;
    }
    else if (Key == EKeys::LeftAlt)
    {
        Modifiers.bIsLeftAltDown = bDown;
    }
    else if (Key == EKeys::RightAlt)
    {
        Modifiers.bIsRightAltDown = bDown;
    }
}

FPointerEvent FSlateApplication::MakePointerEvent(const FVector2D& Position, const FKey& EffectingButton,
                                                  float WheelDelta) const
{
    return FPointerEvent(0, Position, CursorPosition, PressedMouseButtons, EffectingButton, WheelDelta, Modifiers);
}

FKeyEvent FSlateApplication::MakeKeyEvent(const FKey& Key, bool bIsRepeat, uint32 UserIndex) const
{
    return FKeyEvent(Key, Modifiers, UserIndex, bIsRepeat);
}

// Section: pre-processors

bool FSlateApplication::RegisterInputPreProcessor(std::shared_ptr<IInputProcessor> InProcessor, int32 Index)
{
    // Null and already registered processors are refused, so a processor is in the list at most
    // once.
    if (!InProcessor || std::find(PreProcessors.begin(), PreProcessors.end(), InProcessor) != PreProcessors.end())
    {
        return false;
    }
    // With two processors registered, Index 0 inserts at the front, 1 between them, and -1 or 2
    // appends.
    if (Index < 0 || Index >= static_cast<int32>(PreProcessors.size()))
    {
        PreProcessors.push_back(std::move(InProcessor));
    }
    else
    {
        PreProcessors.insert(PreProcessors.begin() + Index, std::move(InProcessor));
    }
    return true;
}

void FSlateApplication::UnregisterInputPreProcessor(const std::shared_ptr<IInputProcessor>& InProcessor)
{
    PreProcessors.erase(std::remove(PreProcessors.begin(), PreProcessors.end(), InProcessor), PreProcessors.end());
}

// Section: keys

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
    // The loop goes over CopyPreProcessors() and not PreProcessors: a processor receives *this and
    // can register or unregister during the call, which would invalidate iterators into the list
    // itself. The first one to return true ends the event.
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleKeyDownEvent(*this, InKeyEvent))
        {
            return true;
        }
    }
    // Escape cancels a drag before any widget sees the key, but after the pre-processors.
    if (IsDragDropping() && InKeyEvent.GetKey() == EKeys::Escape)
    {
        CancelDragDrop();
        return true;
    }
    // RouteToFocusPath takes the preview by pointer, so it needs a named std::function that
    // outlives the call. It runs from the root down before OnKeyDown runs from the focused widget
    // up.
    const std::function<FReply(SWidget&, const FGeometry&)> Preview =
        [&InKeyEvent](SWidget& Widget, const FGeometry& Geometry)
    { return Widget.OnPreviewKeyDown(Geometry, InKeyEvent); };
    if (RouteToFocusPath(
            InKeyEvent.GetUserIndex(),
            [&InKeyEvent](SWidget& Widget, const FGeometry& Geometry)
            { return Widget.OnKeyDown(Geometry, InKeyEvent); },
            &Preview))
    {
        return true;
    }
    // Unhandled keys navigate.
    const FKey& Key = InKeyEvent.GetKey();
    EUINavigation Navigation = EUINavigation::Invalid;
    EUINavigationGenesis Genesis = EUINavigationGenesis::Keyboard;
    if (Key == EKeys::Left || Key == EKeys::Gamepad_DPad_Left || Key == EKeys::Gamepad_LeftStick_Left)
    {
        Navigation = EUINavigation::Left;
    }
    else if (Key == EKeys::Right || Key == EKeys::Gamepad_DPad_Right || Key == EKeys::Gamepad_LeftStick_Right)
    {
        Navigation = EUINavigation::Right;
    }
    else if (Key == EKeys::Up || Key == EKeys::Gamepad_DPad_Up || Key == EKeys::Gamepad_LeftStick_Up)
    {
        Navigation = EUINavigation::Up;
    }
    else if (Key == EKeys::Down || Key == EKeys::Gamepad_DPad_Down || Key == EKeys::Gamepad_LeftStick_Down)
    {
        Navigation = EUINavigation::Down;
    }
    else if (Key == EKeys::Tab)
    {
        Navigation = InKeyEvent.IsShiftDown() ? EUINavigation::Previous : EUINavigation::Next;
    }
    if (Key.IsGamepadKey())
    {
        Genesis = EUINavigationGenesis::Controller;
    }
    // Other keys leave Navigation invalid and return false, as does a move that finds no target,
    // so the platform handler may still pass the key to the game.
    return Navigation != EUINavigation::Invalid && ProcessNavigation(InKeyEvent.GetUserIndex(), Navigation, Genesis);
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleKeyUpEvent(*this, InKeyEvent))
        {
            return true;
        }
    }
    // Release has neither a preview pass nor navigation, which belongs to the press.
    return RouteToFocusPath(InKeyEvent.GetUserIndex(), [&InKeyEvent](SWidget& Widget, const FGeometry& Geometry)
                            { return Widget.OnKeyUp(Geometry, InKeyEvent); });
}

bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
    return RouteToFocusPath(InCharacterEvent.GetUserIndex(),
                            [&InCharacterEvent](SWidget& Widget, const FGeometry& Geometry)
                            { return Widget.OnKeyChar(Geometry, InCharacterEvent); });
}

bool FSlateApplication::ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleAnalogInputEvent(*this, InAnalogInputEvent))
        {
            return true;
        }
    }
    if (RouteToFocusPath(InAnalogInputEvent.GetUserIndex(),
                         [&InAnalogInputEvent](SWidget& Widget, const FGeometry& Geometry)
                         { return Widget.OnAnalogValueChanged(Geometry, InAnalogInputEvent); }))
    {
        return true;
    }
    // The left stick navigates once each time it passes the threshold.
    const FKey& Key = InAnalogInputEvent.GetKey();
    if (Key != EKeys::Gamepad_LeftX && Key != EKeys::Gamepad_LeftY)
    {
        return false;
    }
    const float Value = InAnalogInputEvent.GetAnalogValue();
    // A key seen for the first time gets a new entry of 0 and so counts as below the threshold.
    // Last is a reference, so the old value must be tested before it is overwritten.
    float& Last = LastAnalogValues[Key];
    const bool bWasPast = std::fabs(Last) > AnalogNavigationThreshold;
    // Stored even when no move follows, as coming back under the threshold is what arms the next
    // one. If the threshold were 0.5, the values 0.2, 0.7, 0.9, 0.3, 0.7 would navigate twice, at
    // each 0.7. A jump straight from 0.9 to -0.9 does not navigate, because the last value was
    // already past.
    Last = Value;
    if (bWasPast || std::fabs(Value) <= AnalogNavigationThreshold)
    {
        return false;
    }
    // Sticks are up and right positive.
    const EUINavigation Navigation = Key == EKeys::Gamepad_LeftX
                                         ? (Value > 0 ? EUINavigation::Right : EUINavigation::Left)
                                         : (Value > 0 ? EUINavigation::Up : EUINavigation::Down);
    return ProcessNavigation(InAnalogInputEvent.GetUserIndex(), Navigation, EUINavigationGenesis::Controller);
}

// Section: the pointer

bool FSlateApplication::ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent)
{
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleMouseButtonDownEvent(*this, MouseEvent))
        {
            return true;
        }
    }
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    const FWidgetPath Path = LocateWidgetsUnder(MouseEvent.GetScreenSpacePosition());
    // Tested before capture, so a click outside the menus closes them even while a widget holds
    // the mouse.
    if (AnyMenusVisible())
    {
        bool bInsideMenu = false;
        for (const FMenu& Menu : Menus)
        {
            bInsideMenu = bInsideMenu || Path.ContainsWidget(Menu.Content.get());
        }
        if (!bInsideMenu)
        {
            // A click outside every menu closes them all and goes no further.
            DismissAllMenus();
            return true;
        }
    }
    const FMouseHandler ButtonDown = [&MouseEvent](SWidget& Widget, const FGeometry& Geometry)
    { return Widget.OnMouseButtonDown(Geometry, MouseEvent); };
    // A captor takes the press alone: neither the preview pass nor the click focus below runs, and
    // if the captor does not handle it, the result is false with no bubbling.
    if (const std::optional<bool> bCaptorHandled = RouteToMouseCaptor(MouseEvent, ButtonDown))
    {
        return *bCaptorHandled;
    }
    // Preview goes from the root down. A handled preview bypasses FocusUnderClick, so focus then
    // moves only if the reply asks for it.
    for (const FArrangedWidget& Arranged : Path.Widgets)
    {
        const FReply Reply = Arranged.Widget->OnPreviewMouseButtonDown(Arranged.Geometry, MouseEvent);
        if (Reply.IsEventHandled())
        {
            ProcessReply(Reply, Path, &MouseEvent, MouseEvent.GetUserIndex());
            return true;
        }
    }
    // A click gives focus to the deepest focusable widget under it unless the reply moved focus itself.
    const auto FocusUnderClick = [this, &Path, &MouseEvent](const FReply& Reply)
    {
        if (Reply.ShouldSetFocus())
        {
            return;
        }
        for (auto Focus = Path.Widgets.rbegin(); Focus != Path.Widgets.rend(); ++Focus)
        {
            if (Focus->Widget->SupportsKeyboardFocus())
            {
                SetUserFocus(MouseEvent.GetUserIndex(), Focus->Widget, EFocusCause::Mouse);
                break;
            }
        }
    };
    // FocusUnderClick runs only for a handled click and before ProcessReply, so capture or a drag
    // requested by the reply is set up after the focus handlers have run.
    return BubbleMouseEvent(Path, MouseEvent, ButtonDown, FocusUnderClick);
}

bool FSlateApplication::ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent)
{
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleMouseButtonDoubleClickEvent(*this, MouseEvent))
        {
            return true;
        }
    }
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    // Unlike a single press, a double click neither closes menus nor previews nor moves focus by
    // itself.
    return RouteMouseEvent(LocateWidgetsUnder(MouseEvent.GetScreenSpacePosition()), MouseEvent,
                           [&MouseEvent](SWidget& Widget, const FGeometry& Geometry)
                           { return Widget.OnMouseButtonDoubleClick(Geometry, MouseEvent); });
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleMouseButtonUpEvent(*this, MouseEvent))
        {
            return true;
        }
    }
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    // A release before the trigger distance is reached means no drag, so the pending detection is
    // dropped.
    DragDetection.reset();
    const FWidgetPath Path = LocateWidgetsUnder(MouseEvent.GetScreenSpacePosition());
    if (IsDragDropping())
    {
        const FDragDropEvent DragEvent(MouseEvent, DragDropContent);
        bool bHandled = false;
        // Offers the drop from the deepest widget up until one handles it. The reply is processed
        // while the drag still counts as active, so ProcessReply ignores a new drag operation in
        // it.
        for (auto It = Path.Widgets.rbegin(); It != Path.Widgets.rend() && !bHandled; ++It)
        {
            const FReply Reply = It->Widget->OnDrop(It->Geometry, DragEvent);
            bHandled = Reply.IsEventHandled();
            if (bHandled)
            {
                ProcessReply(Reply, Path, &MouseEvent, MouseEvent.GetUserIndex());
            }
        }
        // The drag ends here whether or not a widget took the drop, and the release counts as
        // handled, so OnMouseButtonUp is not called for it.
        EndDragDrop(bHandled, MouseEvent);
        return true;
    }
    return RouteMouseEvent(Path, MouseEvent,
                           [&MouseEvent](SWidget& Widget, const FGeometry& Geometry)
                           { return Widget.OnMouseButtonUp(Geometry, MouseEvent); });
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent)
{
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleMouseMoveEvent(*this, MouseEvent))
        {
            return true;
        }
    }
    LastCursorPosition = CursorPosition;
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    const FWidgetPath Path = LocateWidgetsUnder(CursorPosition);

    if (DragDetection && MouseEvent.IsMouseButtonDown(DragDetection->Button))
    {
        // Dividing by the window scale keeps the trigger distance in unscaled units: 12 pixels at
        // scale 2 count as 6. The dot product Moved | Moved gives the squared length, so an offset
        // of (3, 4) measures 5, and a drag needs strictly more than DragTriggerDistance.
        const FVector2D Moved =
            (CursorPosition - DragDetection->StartPosition) / static_cast<double>(GetScaleOfFirstWindow());
        if (std::sqrt(Moved | Moved) > DragTriggerDistance)
        {
            const std::shared_ptr<SWidget> Detector = DragDetection->Widget.lock();
            // Reset before the callback, so the same request cannot fire again and a new one made
            // in the reply is not wiped out. The weak pointer is locked first because the reset
            // destroys it.
            DragDetection.reset();
            if (Detector)
            {
                const FReply Reply = Detector->OnDragDetected(Detector->GetCachedGeometry(), MouseEvent);
                ProcessReply(Reply, GetPathToWidget(Detector), &MouseEvent, MouseEvent.GetUserIndex());
            }
        }
    }
    // A drag begun by the reply just above is already handled in this same move. While dragging,
    // hover, cursor and OnMouseMove are left out, so HoveredWidgets keeps its contents from before
    // the drag until the next ordinary move.
    if (IsDragDropping())
    {
        UpdateDragTargets(Path, MouseEvent);
        const FDragDropEvent DragEvent(MouseEvent, DragDropContent);
        for (auto It = Path.Widgets.rbegin(); It != Path.Widgets.rend(); ++It)
        {
            if (It->Widget->OnDragOver(It->Geometry, DragEvent).IsEventHandled())
            {
                break;
            }
        }
        // Tested again, since a handler called above may have ended the drag and emptied
        // DragDropContent.
        if (DragDropContent)
        {
            DragDropContent->OnDragged(DragEvent);
        }
        return true;
    }

    // Hover changes come first, so a widget newly under the cursor gets OnMouseEnter before
    // OnMouseMove.
    UpdateHover(Path, MouseEvent);
    QueryCursor(Path, MouseEvent);
    return RouteMouseEvent(Path, MouseEvent,
                           [&MouseEvent](SWidget& Widget, const FGeometry& Geometry)
                           { return Widget.OnMouseMove(Geometry, MouseEvent); });
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& WheelEvent,
                                                        const FPointerEvent* GestureEvent)
{
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        if (Processor->HandleMouseWheelOrGestureEvent(*this, WheelEvent, GestureEvent))
        {
            return true;
        }
    }
    // The wheel bubbles directly and so ignores capture: it goes to the widgets under the cursor,
    // not to the captor.
    return BubbleMouseEvent(LocateWidgetsUnder(WheelEvent.GetScreenSpacePosition()), WheelEvent,
                            [&WheelEvent](SWidget& Widget, const FGeometry& Geometry)
                            { return Widget.OnMouseWheel(Geometry, WheelEvent); });
}

std::optional<bool> FSlateApplication::RouteToMouseCaptor(const FPointerEvent& MouseEvent, const FMouseHandler& Handler)
{
    const std::shared_ptr<SWidget> Captor = GetMouseCaptor();
    if (!Captor)
    {
        // Empty means there is no captor and the caller goes on to bubble. A captor that did not
        // handle the event gives false instead, so callers must test the optional for presence
        // before reading its value.
        return std::nullopt;
    }
    const FReply Reply = Handler(*Captor, Captor->GetCachedGeometry());
    // Runs even for an unhandled reply, unlike in BubbleMouseEvent. Captor is a shared pointer, so
    // the widget stays alive if its own reply releases capture.
    ProcessReply(Reply, GetPathToWidget(Captor), &MouseEvent, MouseEvent.GetUserIndex());
    return Reply.IsEventHandled();
}

bool FSlateApplication::RouteMouseEvent(const FWidgetPath& Path, const FPointerEvent& MouseEvent,
                                        const FMouseHandler& Handler)
{
    if (const std::optional<bool> bCaptorHandled = RouteToMouseCaptor(MouseEvent, Handler))
    {
        return *bCaptorHandled;
    }
    return BubbleMouseEvent(Path, MouseEvent, Handler);
}

bool FSlateApplication::BubbleMouseEvent(const FWidgetPath& Path, const FPointerEvent& MouseEvent,
                                         const FMouseHandler& Handler,
                                         const std::function<void(const FReply&)>& BeforeReply)
{
    // Deepest widget first. Only the first handled reply reaches BeforeReply and ProcessReply;
    // requests in unhandled replies are dropped.
    for (auto It = Path.Widgets.rbegin(); It != Path.Widgets.rend(); ++It)
    {
        const FReply Reply = Handler(*It->Widget, It->Geometry);
        if (Reply.IsEventHandled())
        {
            if (BeforeReply)
            {
                BeforeReply(Reply);
            }
            ProcessReply(Reply, Path, &MouseEvent, MouseEvent.GetUserIndex());
            return true;
        }
    }
    return false;
}

void FSlateApplication::UpdateHover(const FWidgetPath& Path, const FPointerEvent& MouseEvent)
{
    std::vector<std::weak_ptr<SWidget>> Now;
    for (const FArrangedWidget& Arranged : Path.Widgets)
    {
        Now.push_back(Arranged.Widget);
    }
    // The stored list is replaced before any callback, so a handler that causes another hover
    // update is compared with the new path.
    const std::vector<std::weak_ptr<SWidget>> Before = std::move(HoveredWidgets);
    HoveredWidgets = Now;
    // Leaves are sent before enters, and widgets on both paths hear nothing. Moving from window,
    // panel, A to window, panel, B calls OnMouseLeave on A and OnMouseEnter on B.
    for (const std::weak_ptr<SWidget>& Weak : Before)
    {
        const std::shared_ptr<SWidget> Widget = Weak.lock();
        if (Widget && !Path.ContainsWidget(Widget.get()))
        {
            Widget->OnMouseLeave(MouseEvent);
        }
    }
    for (const FArrangedWidget& Arranged : Path.Widgets)
    {
        const bool bWasHovered =
            std::any_of(Before.begin(), Before.end(),
                        [&Arranged](const std::weak_ptr<SWidget>& Weak) { return Weak.lock() == Arranged.Widget; });
        if (!bWasHovered)
        {
            Arranged.Widget->OnMouseEnter(Arranged.Geometry, MouseEvent);
        }
    }
}

void FSlateApplication::QueryCursor(const FWidgetPath& Path, const FPointerEvent& MouseEvent)
{
    // A captor alone decides the cursor; otherwise the deepest widget that answers does. With no
    // answer it goes back to Default, so a shape set by an earlier move does not linger.
    EMouseCursor::Type Cursor = EMouseCursor::Default;
    if (const std::shared_ptr<SWidget> Captor = GetMouseCaptor())
    {
        const FCursorReply Reply = Captor->OnCursorQuery(Captor->GetCachedGeometry(), MouseEvent);
        Cursor = Reply.IsEventHandled() ? Reply.GetCursorType() : Cursor;
    }
    else
    {
        for (auto It = Path.Widgets.rbegin(); It != Path.Widgets.rend(); ++It)
        {
            const FCursorReply Reply = It->Widget->OnCursorQuery(It->Geometry, MouseEvent);
            if (Reply.IsEventHandled())
            {
                Cursor = Reply.GetCursorType();
                break;
            }
        }
    }
    PlatformCursor->SetType(Cursor);
}

// Section: replies and capture

void FSlateApplication::ProcessReply(const FReply& Reply, const FWidgetPath& Path, const FPointerEvent* MouseEvent,
                                     uint32 UserIndex)
{
    (void)Path;
    // Release comes before capture, so a reply asking for both hands the mouse to the new captor.
    // The other order would take it away again.
    if (Reply.ShouldReleaseMouse())
    {
        ReleaseAllPointerCapture();
    }
    if (const std::shared_ptr<SWidget>& Captor = Reply.GetMouseCaptor())
    {
        SetMouseCaptor(Captor);
    }
    if (Reply.ShouldSetFocus())
    {
        if (Reply.GetFocusRecipient())
        {
            SetUserFocus(UserIndex, Reply.GetFocusRecipient(), Reply.GetFocusCause());
        }
        else
        {
            ClearUserFocus(UserIndex, Reply.GetFocusCause());
        }
    }
    // Detection needs the button and start point of a mouse event, so the request is ignored in
    // replies to key events, where MouseEvent is null.
    if (const std::shared_ptr<SWidget>& Detector = Reply.GetDetectDragRequest(); Detector && MouseEvent)
    {
        DragDetection =
            FDragDetection{Detector, MouseEvent->GetEffectingButton(), MouseEvent->GetScreenSpacePosition()};
    }
    // A running drag is not replaced. Because this step comes last, starting a drag also undoes a
    // capture made by the same reply.
    if (const std::shared_ptr<FDragDropOperation>& Operation = Reply.GetDragDropContent();
        Operation && !IsDragDropping())
    {
        // Dragging ends any capture: the drop targets get the mouse from now on.
        ReleaseAllPointerCapture();
        DragDetection.reset();
        DragDropContent = Operation;
        DragDecorator = Operation->GetDefaultDecorator();
        if (MouseEvent)
        {
            Operation->DecoratorPosition = MouseEvent->GetScreenSpacePosition();
        }
    }
}

void FSlateApplication::SetMouseCaptor(const std::shared_ptr<SWidget>& Widget)
{
    const std::shared_ptr<SWidget> Previous = MouseCaptor.lock();
    // Capturing again with the same widget must not send it OnMouseCaptureLost.
    if (Previous == Widget)
    {
        return;
    }
    // Stored before the notice, so the old captor already finds the new one in place while it
    // handles the loss.
    MouseCaptor = Widget;
    if (Previous)
    {
        Previous->OnMouseCaptureLost(FCaptureLostEvent());
    }
}

void FSlateApplication::ReleaseAllPointerCapture()
{
    const std::shared_ptr<SWidget> Previous = MouseCaptor.lock();
    // Cleared before the notice, so a handler that releases capture again finds no captor and
    // OnMouseCaptureLost is not sent twice.
    MouseCaptor.reset();
    if (Previous)
    {
        Previous->OnMouseCaptureLost(FCaptureLostEvent());
    }
}

// Section: drag and drop

void FSlateApplication::UpdateDragTargets(const FWidgetPath& Path, const FPointerEvent& MouseEvent)
{
    const FDragDropEvent DragEvent(MouseEvent, DragDropContent);
    // Compares old and new paths as UpdateHover does. The list is replaced before the callbacks,
    // so if one of them ends the drag, EndDragDrop sends OnDragLeave to the new targets.
    const std::vector<std::weak_ptr<SWidget>> Before = std::move(DragTargets);
    DragTargets.clear();
    for (const FArrangedWidget& Arranged : Path.Widgets)
    {
        DragTargets.push_back(Arranged.Widget);
    }
    for (const std::weak_ptr<SWidget>& Weak : Before)
    {
        const std::shared_ptr<SWidget> Widget = Weak.lock();
        if (Widget && !Path.ContainsWidget(Widget.get()))
        {
            Widget->OnDragLeave(DragEvent);
        }
    }
    for (const FArrangedWidget& Arranged : Path.Widgets)
    {
        const bool bWasTarget =
            std::any_of(Before.begin(), Before.end(),
                        [&Arranged](const std::weak_ptr<SWidget>& Weak) { return Weak.lock() == Arranged.Widget; });
        if (!bWasTarget)
        {
            Arranged.Widget->OnDragEnter(Arranged.Geometry, DragEvent);
        }
    }
}

void FSlateApplication::EndDragDrop(bool bHandled, const FPointerEvent& MouseEvent)
{
    // The drag state is emptied before any handler runs, so a handler sees no drag in progress and
    // a nested CancelDragDrop does nothing. Operation keeps the object alive until the end.
    const std::shared_ptr<FDragDropOperation> Operation = std::move(DragDropContent);
    DragDropContent.reset();
    DragDecorator.reset();
    const FDragDropEvent DragEvent(MouseEvent, Operation);
    const std::vector<std::weak_ptr<SWidget>> Targets = std::move(DragTargets);
    DragTargets.clear();
    // The widget that took the drop gets OnDragLeave as well, after its OnDrop. The operation
    // hears last, with bHandled telling it whether a widget accepted the drop.
    for (const std::weak_ptr<SWidget>& Weak : Targets)
    {
        if (const std::shared_ptr<SWidget> Widget = Weak.lock())
        {
            Widget->OnDragLeave(DragEvent);
        }
    }
    if (Operation)
    {
        Operation->OnDrop(bHandled, MouseEvent);
    }
}

void FSlateApplication::CancelDragDrop()
{
    if (IsDragDropping())
    {
        // A cancel has no mouse event of its own, so one is made at the last known position with
        // no button, and the operation is told the drop was not handled.
        EndDragDrop(false, MakePointerEvent(CursorPosition, FKey()));
    }
}
