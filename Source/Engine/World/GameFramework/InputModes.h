/*
 * Describes how mouse and keyboard input is split between the game and the interface. A caller
 * fills in one of the three mode classes through setters that return the object itself, so calls
 * can be chained. GetState then turns that choice into a plain FInputModeState, so whoever reads
 * the state needs no knowledge of which class made it.
 */
#pragma once

#include "Core/CoreTypes.h"

#include <memory>

// A forward declaration is enough, since the widget is only held through shared_ptr.
class SWidget;

enum class EMouseLockMode : uint8
{
    DoNotLock,
    LockOnCapture,
    LockAlways,
    LockInFullscreen,
};

enum class EMouseCaptureMode : uint8
{
    NoCapture,
    // Relative mouse from the start, cursor hidden.
    CapturePermanently,
    CapturePermanently_IncludingInitialMouseDown,
    // While a mouse button is held on the viewport.
    CaptureDuringMouseDown,
    CaptureDuringRightMouseDown,
};

enum class EInputModeKind : uint8
{
    GameOnly,
    UIOnly,
    GameAndUI,
};

// The input mode as the player controller keeps it; the input and Slate layers read it.
struct FInputModeState
{
    // These defaults equal what FInputModeGameOnly produces, so an untouched state means game-only
    // input.
    EInputModeKind Kind = EInputModeKind::GameOnly;
    EMouseLockMode MouseLockMode = EMouseLockMode::LockOnCapture;
    bool bHideCursorDuringCapture = true;
    // Keyboard focus on entering the mode (UI modes).
    std::shared_ptr<SWidget> WidgetToFocus;
};

class FInputModeDataBase
{
public:
    // Virtual so a mode can be destroyed through a base pointer.
    virtual ~FInputModeDataBase() = default;
    virtual FInputModeState GetState() const = 0;
};

class FInputModeGameOnly : public FInputModeDataBase
{
public:
    FInputModeGameOnly& SetConsumeCaptureMouseDown(bool bInConsume)
    {
        bConsumeCaptureMouseDown = bInConsume;
        return *this;
    }
    FInputModeState GetState() const override
    {
        FInputModeState State;
        State.Kind = EInputModeKind::GameOnly;
        // The lock mode is fixed for this mode, and the cursor setting and empty focus widget stay
        // at the state's defaults.
        State.MouseLockMode = EMouseLockMode::LockOnCapture;
        return State;
    }

private:
    bool bConsumeCaptureMouseDown = true;
};

class FInputModeUIOnly : public FInputModeDataBase
{
public:
    FInputModeUIOnly& SetWidgetToFocus(std::shared_ptr<SWidget> InWidget)
    {
        // The mode shares ownership, so the widget lives at least as long as the mode or any state
        // made from it.
        Widget = std::move(InWidget);
        return *this;
    }
    FInputModeUIOnly& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
    {
        MouseLockMode = InMouseLockMode;
        return *this;
    }
    FInputModeState GetState() const override
    {
        FInputModeState State;
        State.Kind = EInputModeKind::UIOnly;
        State.MouseLockMode = MouseLockMode;
        // Set explicitly because the state defaults to true; this mode offers no setter for it.
        State.bHideCursorDuringCapture = false;
        State.WidgetToFocus = Widget;
        return State;
    }

private:
    std::shared_ptr<SWidget> Widget;
    // Differs from the state's own default of LockOnCapture: the mouse stays free unless the
    // caller asks for a lock.
    EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
};

class FInputModeGameAndUI : public FInputModeDataBase
{
public:
    FInputModeGameAndUI& SetWidgetToFocus(std::shared_ptr<SWidget> InWidget)
    {
        Widget = std::move(InWidget);
        return *this;
    }
    FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
    {
        MouseLockMode = InMouseLockMode;
        return *this;
    }
    FInputModeGameAndUI& SetHideCursorDuringCapture(bool bInHide)
    {
        bHideCursorDuringCapture = bInHide;
        return *this;
    }
    FInputModeState GetState() const override
    {
        FInputModeState State;
        State.Kind = EInputModeKind::GameAndUI;
        State.MouseLockMode = MouseLockMode;
        State.bHideCursorDuringCapture = bHideCursorDuringCapture;
        // May be null when no widget was given, so readers must allow for that.
        State.WidgetToFocus = Widget;
        return State;
    }

private:
    std::shared_ptr<SWidget> Widget;
    EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
    // Unlike the UI-only mode, hiding is on by default here and can be turned off.
    bool bHideCursorDuringCapture = true;
};
