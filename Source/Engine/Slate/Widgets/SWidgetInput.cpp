/*
 * Supplies the default event handlers of a widget and answers its focus and capture queries.
 * Hovering is stored in the widget, set and cleared by the enter and leave handlers. Focus and
 * mouse capture are not stored here; they are asked of the application on each call, and the
 * answer is false while no application is initialized.
 */
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWidget.h"

FReply SWidget::OnPreviewKeyDown(const FGeometry&, const FKeyEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnKeyDown(const FGeometry&, const FKeyEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnKeyUp(const FGeometry&, const FKeyEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnKeyChar(const FGeometry&, const FCharacterEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnAnalogValueChanged(const FGeometry&, const FAnalogInputEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnPreviewMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
    return FReply::Unhandled();
}

// The call is virtual, so a subclass that overrides only OnMouseButtonDown gets its own handler
// run for the double click.
FReply SWidget::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // A widget without a double-click handler sees a second press.
    return OnMouseButtonDown(MyGeometry, MouseEvent);
}

FReply SWidget::OnMouseMove(const FGeometry&, const FPointerEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnMouseWheel(const FGeometry&, const FPointerEvent&)
{
    return FReply::Unhandled();
}

// An override that does not call this base version leaves IsHovered unchanged; the same holds for
// OnMouseLeave.
void SWidget::OnMouseEnter(const FGeometry&, const FPointerEvent&)
{
    bIsHovered = true;
}

void SWidget::OnMouseLeave(const FPointerEvent&)
{
    bIsHovered = false;
}

FCursorReply SWidget::OnCursorQuery(const FGeometry&, const FPointerEvent&) const
{
    // A cursor set through SetCursor answers the query; with none set the query stays unhandled.
    return Cursor ? FCursorReply::Cursor(*Cursor) : FCursorReply::Unhandled();
}

FReply SWidget::OnFocusReceived(const FGeometry&, const FFocusEvent&)
{
    return FReply::Unhandled();
}

void SWidget::OnFocusLost(const FFocusEvent&) {}

void SWidget::OnMouseCaptureLost(const FCaptureLostEvent&) {}

FReply SWidget::OnDragDetected(const FGeometry&, const FPointerEvent&)
{
    return FReply::Unhandled();
}

void SWidget::OnDragEnter(const FGeometry&, const FDragDropEvent&) {}

void SWidget::OnDragLeave(const FDragDropEvent&) {}

FReply SWidget::OnDragOver(const FGeometry&, const FDragDropEvent&)
{
    return FReply::Unhandled();
}

FReply SWidget::OnDrop(const FGeometry&, const FDragDropEvent&)
{
    return FReply::Unhandled();
}

FNavigationReply SWidget::OnNavigation(const FGeometry&, const FNavigationEvent&)
{
    return FNavigationReply::Escape();
}

bool SWidget::HasMouseCapture() const
{
    // IsInitialized is tested first, so Get is not reached before the application exists.
    return FSlateApplication::IsInitialized() && FSlateApplication::Get().GetMouseCaptor().get() == this;
}

bool SWidget::HasKeyboardFocus() const
{
    return FSlateApplication::IsInitialized() && FSlateApplication::Get().GetKeyboardFocusedWidget().get() == this;
}

bool SWidget::HasAnyUserFocus() const
{
    return FSlateApplication::IsInitialized() && FSlateApplication::Get().IsFocusedByAnyUser(this);
}

bool SWidget::HasFocusedDescendants() const
{
    if (!FSlateApplication::IsInitialized())
    {
        return false;
    }
    for (std::shared_ptr<SWidget> Walk = FSlateApplication::Get().GetKeyboardFocusedWidget(); Walk;
         Walk = Walk->GetParentWidget())
    {
        // Compares the parent of each step, so focus on this widget itself does not count. If this
        // widget holds A and A holds the focused B, the first step sees A and the second sees this
        // widget and returns true.
        if (Walk->GetParentWidget().get() == this)
        {
            return true;
        }
    }
    return false;
}
