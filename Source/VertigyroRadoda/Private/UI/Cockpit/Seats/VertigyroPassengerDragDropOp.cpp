/*
 * Carries one passenger's portrait along with the cursor and, if nothing takes the drop, has the
 * pawn unload that passenger. The constructor notes who sits in the dragged slot, because the
 * pawn's slots can change while the drag lasts. OnDrop therefore looks the passenger up again
 * through FindCurrentSlot instead of trusting the first index.
 */
#include "UI/Cockpit/Seats/VertigyroPassengerDragDropOp.h"

#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBox.h"

FVertigyroPassengerDragDropOp::FVertigyroPassengerDragDropOp(TWeakObjectPtr<AVertigyroHelicopterPawn> InPawn,
                                                             int32 InSlotIndex, const FSlateBrush* InPortraitBrush,
                                                             const FVector2D& InDecoratorSize,
                                                             const FVector2D& InGrabOffset,
                                                             std::weak_ptr<SWidget> InSourcePortrait)
    : Pawn(InPawn), SlotIndex(InSlotIndex), PortraitBrush(InPortraitBrush), DecoratorSize(InDecoratorSize),
      GrabOffset(InGrabOffset), SourcePortrait(std::move(InSourcePortrait))
{
    if (const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
        Owner && SlotIndex >= 0 && SlotIndex < static_cast<int32>(Owner->MissionPassengerSlots.size()))
    {
        const FVertigyroMissionPassengerSlot& Dragged = Owner->MissionPassengerSlots[SlotIndex];
        DraggedPerson = Dragged.Person;
        // Kept apart from the weak pointer, which once null cannot tell a rider who has gone from
        // a slot that never had one.
        bDraggedHadPerson = Dragged.Person.IsValid();
        DraggedEventId = Dragged.EventId;
        DraggedKind = Dragged.Kind;
    }
    if (PortraitBrush)
    {
        Decorator = SNew(SBox)
                        .WidthOverride(static_cast<float>(DecoratorSize.X))
                        .HeightOverride(static_cast<float>(DecoratorSize.Y))[SNew(SImage).Image(PortraitBrush)];
    }
}

int32 FVertigyroPassengerDragDropOp::FindCurrentSlot() const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (!Owner)
    {
        return -1;
    }
    const std::vector<FVertigyroMissionPassengerSlot>& Slots = Owner->MissionPassengerSlots;
    // Slots without a person are told apart by event and kind only, and the first match wins.
    for (int32 Index = 0; Index < static_cast<int32>(Slots.size()); ++Index)
    {
        const FVertigyroMissionPassengerSlot& Slot = Slots[Index];
        // A rider that has gone since the drag began matches no slot, not even an empty one.
        const bool bSame = bDraggedHadPerson
                               ? DraggedPerson.IsValid() && Slot.Person.Get() == DraggedPerson.Get()
                               : !Slot.Person.IsValid() && Slot.EventId == DraggedEventId && Slot.Kind == DraggedKind;
        if (bSame)
        {
            return Index;
        }
    }
    return -1;
}

void FVertigyroPassengerDragDropOp::OnDragged(const FDragDropEvent& DragDropEvent)
{
    // Keeps the grabbed point under the cursor: grabbed 10, 12 inside the portrait, a cursor at
    // 500, 300 puts the picture at 490, 288.
    DecoratorPosition = DragDropEvent.GetScreenSpacePosition() - GrabOffset;
}

void FVertigyroPassengerDragDropOp::OnDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent)
{
    // Shown again whether or not the drop was handled. A portrait destroyed during the drag, as a
    // seat rebuild can do, leaves nothing to restore.
    if (const std::shared_ptr<SWidget> Portrait = SourcePortrait.lock())
    {
        Portrait->SetVisibility(EVisibility::Visible);
    }
    if (!bDropWasHandled)
    {
        if (AVertigyroHelicopterPawn* const Owner = Pawn.Get())
        {
            // A passenger no longer aboard gives -1, and nobody is unloaded in their place.
            if (const int32 Current = FindCurrentSlot(); Current >= 0)
            {
                Owner->UnloadPassenger(Current);
            }
        }
    }
    FDragDropOperation::OnDrop(bDropWasHandled, MouseEvent);
}
