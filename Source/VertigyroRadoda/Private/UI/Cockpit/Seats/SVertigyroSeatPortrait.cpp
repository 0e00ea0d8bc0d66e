/*
 * Turns a left press on the portrait into a drag of its passenger. The press only asks Slate to
 * detect a drag; once one is detected, a drag operation is made with the pawn, the slot and the
 * grab point, and the portrait hides itself. It never shows itself again: the operation does that
 * in its OnDrop, through the weak pointer passed here.
 */
#include "UI/Cockpit/Seats/SVertigyroSeatPortrait.h"

#include "Input/Keys/Keys.h"
#include "UI/Cockpit/Seats/VertigyroPassengerDragDropOp.h"

void SVertigyroSeatPortrait::Construct(const FArguments& InArgs)
{
    Pawn = InArgs._Pawn;
    SlotIndex = InArgs._SlotIndex;
    PortraitBrush = InArgs._PortraitBrush;
    SetContent(InArgs._Content);
}

FReply SVertigyroSeatPortrait::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    (void)MyGeometry;
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    return FReply::Handled().DetectDrag(shared_from_this());
}

FReply SVertigyroSeatPortrait::OnDragDetected(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (!PortraitBrush)
    {
        return FReply::Unhandled();
    }
    const auto Operation = std::make_shared<FVertigyroPassengerDragDropOp>(
        Pawn, SlotIndex, PortraitBrush, MyGeometry.GetAbsoluteSize(),
        MouseEvent.GetScreenSpacePosition() - MyGeometry.GetAbsolutePosition(), weak_from_this());
    // Hidden still takes its space, so the well keeps its layout while the portrait is away.
    SetVisibility(EVisibility::Hidden);
    return FReply::Handled().BeginDragDrop(Operation);
}
