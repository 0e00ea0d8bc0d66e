/*
 * Builds a handler's answer as a value: start from Handled or Unhandled, then chain calls that
 * record requests. Nothing is carried out here; whoever receives the reply reads the requests
 * through the getters.
 */
#pragma once

#include "Slate/Types/SlateEnums.h"

#include <memory>
#include <optional>

class SWidget;
class FDragDropOperation;

// A handler's answer: handled or not, plus what the application should do next (take or release
// the mouse, move focus, watch for a drag, start a drag and drop).
class FReply
{
public:
    static FReply Handled() { return FReply(true); }
    static FReply Unhandled() { return FReply(false); }

    bool IsEventHandled() const { return bIsHandled; }

    FReply& CaptureMouse(const std::shared_ptr<SWidget>& InWidget)
    {
        // Leaves the release flag alone, so order matters: a later ReleaseMouseCapture drops this
        // captor, while an earlier one leaves both the flag and the captor set.
        MouseCaptor = InWidget;
        return *this;
    }
    FReply& ReleaseMouseCapture()
    {
        bReleaseMouseCapture = true;
        MouseCaptor.reset();
        return *this;
    }
    FReply& SetUserFocus(const std::shared_ptr<SWidget>& InWidget, EFocusCause Cause = EFocusCause::SetDirectly)
    {
        FocusRecipient = InWidget;
        FocusCause = Cause;
        // Separates "no focus request" from "clear focus", as the recipient is null in both.
        // Passing a null widget here therefore gives the same state as ClearUserFocus.
        bSetFocus = true;
        return *this;
    }
    FReply& ClearUserFocus(EFocusCause Cause = EFocusCause::SetDirectly)
    {
        FocusRecipient.reset();
        FocusCause = Cause;
        bSetFocus = true;
        return *this;
    }
    // Watch for the mouse moving past the drag threshold with the button held (see OnDragDetected).
    FReply& DetectDrag(const std::shared_ptr<SWidget>& InWidget)
    {
        DragDetector = InWidget;
        return *this;
    }
    FReply& BeginDragDrop(std::shared_ptr<FDragDropOperation> InOperation)
    {
        // A null operation is the same as never asking for a drag, since no separate flag is kept.
        DragDropContent = std::move(InOperation);
        return *this;
    }
    // Records nothing; it only keeps the chain going.
    FReply& PreventThrottling() { return *this; }

    const std::shared_ptr<SWidget>& GetMouseCaptor() const { return MouseCaptor; }
    bool ShouldReleaseMouse() const { return bReleaseMouseCapture; }
    bool ShouldSetFocus() const { return bSetFocus; }
    const std::shared_ptr<SWidget>& GetFocusRecipient() const { return FocusRecipient; }
    EFocusCause GetFocusCause() const { return FocusCause; }
    const std::shared_ptr<SWidget>& GetDetectDragRequest() const { return DragDetector; }
    const std::shared_ptr<FDragDropOperation>& GetDragDropContent() const { return DragDropContent; }

private:
    explicit FReply(bool bInHandled) : bIsHandled(bInHandled) {}

    // Shared ownership keeps the named widgets alive until the reply is destroyed.
    std::shared_ptr<SWidget> MouseCaptor;
    std::shared_ptr<SWidget> FocusRecipient;
    std::shared_ptr<SWidget> DragDetector;
    std::shared_ptr<FDragDropOperation> DragDropContent;
    EFocusCause FocusCause = EFocusCause::SetDirectly;
    bool bIsHandled = false;
    bool bReleaseMouseCapture = false;
    bool bSetFocus = false;
};
