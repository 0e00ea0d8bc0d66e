#pragma once

#include "Input/Keys/Keys.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Input/InputProcessor.h"

#include <map>
#include <optional>

class AVertigyroPlayerController;

// Where keyboard focus stands for the game. All false without a Slate application or game viewport.
struct FVertigyroKeyboardFocusState
{
    // The viewport takes game input (no in-city menu set a user-interface-only mode).
    bool bViewportTakesInput = false;
    // User 0's keyboard focus is the game viewport widget itself.
    bool bViewportFocused = false;
    // Nothing has focus, or the focus is the viewport, inside it, or its window.
    bool bFocusWithinViewport = false;
    // A Slate pop-up menu is open.
    bool bMenusVisible = false;
    // The player is typing into the replay panel's clip-name box.
    bool bTypingText = false;

    static FVertigyroKeyboardFocusState Of(const AVertigyroPlayerController& Controller);
    // A click on a HUD widget left the keyboard there, and nothing else wants it.
    bool NeedsRepair() const
    {
        return bViewportTakesInput && bFocusWithinViewport && !bViewportFocused && !bMenusVisible && !bTypingText;
    }
};

// Watches every key, stick and mouse event before any widget: whether the player uses a gamepad
// (and which kind), the left thumbstick's help toggle, and keyboard focus handed back to the game
// viewport after a HUD widget took it. Only the help toggle is ever consumed. It holds its
// controller weakly, since the Slate application outlives every city.
class FVertigyroKeyboardFocusProcessor : public IInputProcessor
{
public:
    explicit FVertigyroKeyboardFocusProcessor(AVertigyroPlayerController* InOwningController)
        : OwningController(InOwningController)
    {
    }

    void Tick(const float DeltaTime, FSlateApplication& SlateApp, std::shared_ptr<ICursor> Cursor) override;
    bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override;
    bool HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override;
    bool HandleAnalogInputEvent(FSlateApplication& SlateApp, const FAnalogInputEvent& InAnalogInputEvent) override;
    bool HandleMouseMoveEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) override;
    bool HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) override;
    const char* GetDebugName() const override { return "VertigyroKeyboardFocus"; }

private:
    void RepairFocus() const;
    // Asks the input back end which pad sent the event and keeps whether it is a PlayStation one.
    void DetectPad(AVertigyroPlayerController& Controller, FInputDeviceId DeviceId);

    TWeakObjectPtr<AVertigyroPlayerController> OwningController;
    // The last value that counted for each analog key that sent an event.
    std::map<FKey, float> LastAnalogValues;
    // The back end numbers every pad connection anew, so a known device's family is asked once.
    std::optional<FInputDeviceId> DetectedPad;
    bool bDetectedPadIsPlayStation = false;
};
