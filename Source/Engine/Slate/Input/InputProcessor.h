/*
 * Interface for code that looks at input ahead of the widgets. The handlers default to not
 * consuming, so an implementation overrides just the events it cares about, while Tick has to be
 * supplied.
 */
#pragma once

#include "Slate/Input/Events.h"

#include <memory>

class FSlateApplication;
class ICursor;

// Sees every event before any widget, in registration order; returning true consumes it.
class IInputProcessor
{
public:
    virtual ~IInputProcessor() = default;

    // Pure virtual, so a processor without per-frame work still needs an empty body. The cursor
    // arrives as a shared pointer, and storing it would extend its life.
    virtual void Tick(const float DeltaTime, FSlateApplication& SlateApp, std::shared_ptr<ICursor> Cursor) = 0;
    // Returning false lets the event carry on; an override that only observes must do the same.
    virtual bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent)
    {
        (void)SlateApp, (void)InKeyEvent;
        return false;
    }
    virtual bool HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent)
    {
        (void)SlateApp, (void)InKeyEvent;
        return false;
    }
    virtual bool HandleAnalogInputEvent(FSlateApplication& SlateApp, const FAnalogInputEvent& InAnalogInputEvent)
    {
        (void)SlateApp, (void)InAnalogInputEvent;
        return false;
    }
    virtual bool HandleMouseMoveEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent)
    {
        (void)SlateApp, (void)MouseEvent;
        return false;
    }
    virtual bool HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent)
    {
        (void)SlateApp, (void)MouseEvent;
        return false;
    }
    virtual bool HandleMouseButtonUpEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent)
    {
        (void)SlateApp, (void)MouseEvent;
        return false;
    }
    virtual bool HandleMouseButtonDoubleClickEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent)
    {
        (void)SlateApp, (void)MouseEvent;
        return false;
    }
    // GestureEvent is a pointer and can be null, unlike WheelEvent, so check it before reading.
    virtual bool HandleMouseWheelOrGestureEvent(FSlateApplication& SlateApp, const FPointerEvent& WheelEvent,
                                                const FPointerEvent* GestureEvent)
    {
        (void)SlateApp, (void)WheelEvent, (void)GestureEvent;
        return false;
    }
    // Returns a raw pointer, so an override should return a literal or other storage that outlives
    // the call.
    virtual const char* GetDebugName() const { return "InputProcessor"; }
};
