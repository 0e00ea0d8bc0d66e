/*
 * Accepts passenger drags, judged by the operation's type alone, both while they hover and when
 * they drop. The handled drop is what keeps the operation's OnDrop from unloading the passenger;
 * other drags stay unhandled.
 */
#include "UI/Cockpit/Seats/SVertigyroSeatWell.h"

#include "UI/Cockpit/Seats/VertigyroPassengerDragDropOp.h"

namespace
{
FReply AcceptPassengerDrag(const FDragDropEvent& DragDropEvent)
{
    return DragDropEvent.GetOperationAs<FVertigyroPassengerDragDropOp>() ? FReply::Handled() : FReply::Unhandled();
}
} // namespace

void SVertigyroSeatWell::Construct(const FArguments& InArgs)
{
    SetContent(InArgs._Content);
}

FReply SVertigyroSeatWell::OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent)
{
    (void)MyGeometry;
    return AcceptPassengerDrag(DragDropEvent);
}

FReply SVertigyroSeatWell::OnDrop(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent)
{
    (void)MyGeometry;
    return AcceptPassengerDrag(DragDropEvent);
}
