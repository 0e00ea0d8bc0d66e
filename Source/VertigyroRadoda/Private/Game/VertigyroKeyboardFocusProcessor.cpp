/*
 * Sits in front of the widgets and turns raw input events into flags on the player controller,
 * which say whether a pad is in use, which family it belongs to and whether the help is toggled.
 * Key, stick and mouse handlers set the pad flag, and DetectPad adds the family when a pad event
 * counts. Separately, the tick and the key and stick handlers take a fresh focus snapshot and, if
 * it asks for repair, move keyboard focus back to the game viewport.
 */
#include "Game/VertigyroKeyboardFocusProcessor.h"

// Sections: focus state, events, pad detection.

#include "Flight/Controls/VertigyroGamepadFlightInput.h"
#include "Game/VertigyroPlayerController.h"
#include "Input/Backend/InputBackend.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SViewport.h"
#include "UI/Gamepad/SVertigyroControllerHelp.h"
#include "UI/SVertigyroReplayPanel.h"
#include "UI/VertigyroGameViewportFocus.h"
#include "World/Engine.h"
#include "World/Viewport/GameViewportClient.h"

#include <cmath>

namespace
{
// Cursor moves of up to 2 pixels are a hand resting on the mouse, not a switch away from the pad.
constexpr double MouseJitterSquaredPixels = 4.0;

// Climbs the parent chain from the widget itself, so a widget counts as within itself. A null
// widget gives false.
bool IsWithin(std::shared_ptr<SWidget> Widget, const SWidget* Ancestor)
{
    for (; Widget; Widget = Widget->GetParentWidget())
    {
        if (Widget.get() == Ancestor)
        {
            return true;
        }
    }
    return false;
}

// Climbs until a widget has no parent and returns that one: the widget itself if it has none, null
// for null.
std::shared_ptr<SWidget> GetTopAncestor(std::shared_ptr<SWidget> Widget)
{
    while (Widget)
    {
        std::shared_ptr<SWidget> Parent = Widget->GetParentWidget();
        if (!Parent)
        {
            break;
        }
        Widget = std::move(Parent);
    }
    return Widget;
}
} // namespace

// Section: focus state

FVertigyroKeyboardFocusState FVertigyroKeyboardFocusState::Of(const AVertigyroPlayerController& Controller)
{
    FVertigyroKeyboardFocusState State;
    const UGameViewportClient* const Viewport = GetGameViewport();
    if (!FSlateApplication::IsInitialized() || !Viewport)
    {
        // The untouched state has bViewportTakesInput false, so NeedsRepair answers false and no
        // one goes on to use Slate.
        return State;
    }
    const FSlateApplication& Application = FSlateApplication::Get();
    const std::shared_ptr<SWidget> Focused = Application.GetKeyboardFocusedWidget();
    const std::shared_ptr<SViewport>& ViewportWidget = Viewport->GetGameViewportWidget();
    State.bViewportTakesInput = !Viewport->IgnoreInput();
    // The null test matters: with no focus and no viewport widget, two null pointers would compare
    // equal.
    State.bViewportFocused = Focused && Focused == ViewportWidget;
    // The window lies above the viewport, so the climb from the focused widget can't find it; it
    // is compared with the viewport's top ancestor instead. A focused widget elsewhere in that
    // window, beside the viewport, counts as outside and keeps its focus.
    State.bFocusWithinViewport =
        !Focused ||
        (ViewportWidget && (IsWithin(Focused, ViewportWidget.get()) || Focused == GetTopAncestor(ViewportWidget)));
    State.bMenusVisible = Application.AnyMenusVisible();
    State.bTypingText = Controller.ReplayPanelWidget && Controller.ReplayPanelWidget->IsTextEntryFocused();
    return State;
}

// Section: events

void FVertigyroKeyboardFocusProcessor::RepairFocus() const
{
    const AVertigyroPlayerController* const Controller = OwningController.Get();
    if (Controller && FVertigyroKeyboardFocusState::Of(*Controller).NeedsRepair())
    {
        // Slate is initialised here, since NeedsRepair can be true only for a state that Of filled
        // in past its own check.
        FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
    }
}

void FVertigyroKeyboardFocusProcessor::Tick(const float DeltaTime, FSlateApplication& SlateApp,
                                            std::shared_ptr<ICursor> Cursor)
{
    (void)DeltaTime, (void)SlateApp, (void)Cursor;
    // Repairing on each tick catches focus taken by a mouse click, as the mouse handlers don't
    // repair it themselves.
    RepairFocus();
}

bool FVertigyroKeyboardFocusProcessor::HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent)
{
    (void)SlateApp;
    AVertigyroPlayerController* const Controller = OwningController.Get();
    if (!Controller)
    {
        return false;
    }
    const FKey& Key = InKeyEvent.GetKey();
    // Only a fresh press decides the device, so a keyboard key still held down and repeating
    // doesn't take the flag back from the pad.
    if (!InKeyEvent.IsRepeat())
    {
        Controller->bGamepadInUse = Key.IsGamepadKey();
        if (Key.IsGamepadKey())
        {
            DetectPad(*Controller, InKeyEvent.GetInputDeviceId());
        }
    }
    // Comes before the thumbstick test so that every key, repeats included, finds the focus
    // repaired before it is passed on.
    RepairFocus();
    if (Key != EKeys::Gamepad_LeftThumbstick)
    {
        return false;
    }
    const UGameViewportClient* const Viewport = GetGameViewport();
    // While the viewport ignores input, there is no pawn or the game is paused, the press is
    // passed on and the toggle stays as it is.
    if (!Viewport || Viewport->IgnoreInput() || !Controller->GetPawn() || Controller->IsPaused())
    {
        return false;
    }
    // A held button repeats; the toggle flips once per press, and the repeats stay away from the game.
    if (!InKeyEvent.IsRepeat())
    {
        Controller->bControllerHelpToggled = !Controller->bControllerHelpToggled;
    }
    return true;
}

bool FVertigyroKeyboardFocusProcessor::HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent)
{
    (void)SlateApp, (void)InKeyEvent;
    RepairFocus();
    return false;
}

bool FVertigyroKeyboardFocusProcessor::HandleAnalogInputEvent(FSlateApplication& SlateApp,
                                                              const FAnalogInputEvent& InAnalogInputEvent)
{
    (void)SlateApp;
    AVertigyroPlayerController* const Controller = OwningController.Get();
    if (!Controller)
    {
        return false;
    }
    const FKey& Key = InAnalogInputEvent.GetKey();
    const float Reported = InAnalogInputEvent.GetAnalogValue();
    // A NaN or infinite reading counts as a centred stick, 0, so it can't upset the comparison
    // with the stored value.
    const float Value = std::isfinite(Reported) ? Reported : 0.0f;
    // try_emplace leaves an existing entry alone: a key's first event starts from 0, later ones
    // from the value kept for that key.
    float& Stored = LastAnalogValues.try_emplace(Key, 0.0f).first->second;
    // The hysteresis runs first, for every analog key; only then does the key have to be a
    // gamepad's to mark the pad as in use.
    if (UpdateStickHysteresis(Value, Stored) && Key.IsGamepadKey())
    {
        Controller->bGamepadInUse = true;
        DetectPad(*Controller, InAnalogInputEvent.GetInputDeviceId());
    }
    RepairFocus();
    return false;
}

bool FVertigyroKeyboardFocusProcessor::HandleMouseMoveEvent(FSlateApplication& SlateApp,
                                                            const FPointerEvent& MouseEvent)
{
    (void)SlateApp;
    AVertigyroPlayerController* const Controller = OwningController.Get();
    const FVector2D Delta = MouseEvent.GetCursorDelta();
    // Delta | Delta is the dot product, the squared length: a move of (2, 0) gives 4 and is
    // ignored, (2, 1) gives 5 and counts. Each event is judged alone, so slow small moves don't
    // add up.
    if (Controller && (Delta | Delta) > MouseJitterSquaredPixels)
    {
        Controller->bGamepadInUse = false;
    }
    return false;
}

bool FVertigyroKeyboardFocusProcessor::HandleMouseButtonDownEvent(FSlateApplication& SlateApp,
                                                                  const FPointerEvent& MouseEvent)
{
    (void)SlateApp, (void)MouseEvent;
    if (AVertigyroPlayerController* const Controller = OwningController.Get())
    {
        Controller->bGamepadInUse = false;
    }
    return false;
}

// Section: pad detection

void FVertigyroKeyboardFocusProcessor::DetectPad(AVertigyroPlayerController& Controller, FInputDeviceId DeviceId)
{
    // An empty optional differs from every id, so the first event asks. Only one id is kept: two
    // pads used in turn are asked about at each change.
    if (DetectedPad != DeviceId)
    {
        const std::string Name = GetInputBackend().GetInputDeviceHardwareIdentifier(DeviceId).ToString();
        bDetectedPadIsPlayStation = IsPlayStationController(Name);
        // A device the back end does not know yet is asked about again.
        DetectedPad = Name.empty() ? std::nullopt : std::optional<FInputDeviceId>(DeviceId);
    }
    // Written even when the query was skipped, so the controller gets the remembered answer.
    Controller.bPlayStationPad = bDetectedPadIsPlayStation;
}
