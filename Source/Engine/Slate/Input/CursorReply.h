/*
 * Carries a widget's cursor choice and declares the interface that applies one. Replies are built
 * only through two factories, which pair the handled flag with a cursor type.
 */
#pragma once

#include "Core/CoreTypes.h"

namespace EMouseCursor
{
enum Type : uint8
{
    None,
    Default,
    TextEditBeam,
    ResizeLeftRight,
    ResizeUpDown,
    Hand,
    GrabHand,
    GrabHandClosed,
    SlashedCircle,
    Crosshairs,
};
}

// A widget's answer to "which cursor here?".
class FCursorReply
{
public:
    // Default is just a filler here. Cursor(EMouseCursor::Default) reports the same type, so
    // IsEventHandled is what tells the two apart.
    static FCursorReply Unhandled() { return FCursorReply(false, EMouseCursor::Default); }
    static FCursorReply Cursor(EMouseCursor::Type InCursor) { return FCursorReply(true, InCursor); }
    bool IsEventHandled() const { return bHandled; }
    EMouseCursor::Type GetCursorType() const { return CursorType; }

private:
    FCursorReply(bool bInHandled, EMouseCursor::Type InCursor) : bHandled(bInHandled), CursorType(InCursor) {}
    bool bHandled;
    EMouseCursor::Type CursorType;
};

// The seam to the platform's mouse cursor; the null twin only remembers.
class ICursor
{
public:
    virtual ~ICursor() = default;
    virtual void SetType(EMouseCursor::Type InType) = 0;
    virtual EMouseCursor::Type GetType() const = 0;
};

class FNullCursor : public ICursor
{
public:
    void SetType(EMouseCursor::Type InType) override
    {
        // Setting the current type again is not counted: starting from Default, the calls Hand,
        // Hand, Default give 2 changes.
        if (InType != Type)
        {
            Type = InType;
            ++Changes;
        }
    }
    EMouseCursor::Type GetType() const override { return Type; }
    int32 GetNumChanges() const { return Changes; }

private:
    EMouseCursor::Type Type = EMouseCursor::Default;
    int32 Changes = 0;
};
