#pragma once

#include "Object/WeakObjectPtr.h"
#include "Profile/Passengers/VertigyroMissionPassengerSlot.h"
#include "Slate/Input/DragAndDrop.h"

#include <memory>

class AVertigyroHelicopterPawn;
class SWidget;
struct FSlateBrush;

// A passenger's portrait dragged out of the seat well. A drop nobody handled unloads the passenger
// who was dragged, found again by identity: the slots may have been rebuilt and reordered meanwhile.
class FVertigyroPassengerDragDropOp : public FDragDropOperation
{
public:
    DRAG_DROP_OPERATOR_TYPE(FVertigyroPassengerDragDropOp, FDragDropOperation)

    // Builds the decorator at once: a box of DecoratorSize holding the portrait.
    FVertigyroPassengerDragDropOp(TWeakObjectPtr<AVertigyroHelicopterPawn> InPawn, int32 InSlotIndex,
                                  const FSlateBrush* InPortraitBrush, const FVector2D& InDecoratorSize,
                                  const FVector2D& InGrabOffset, std::weak_ptr<SWidget> InSourcePortrait);

    void OnDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent) override;
    void OnDragged(const FDragDropEvent& DragDropEvent) override;
    std::shared_ptr<SWidget> GetDefaultDecorator() const override { return Decorator; }

    // The slot the dragged passenger sits in now; -1 once it is gone.
    int32 FindCurrentSlot() const;

    TWeakObjectPtr<AVertigyroHelicopterPawn> Pawn;
    int32 SlotIndex = -1;
    const FSlateBrush* PortraitBrush = nullptr;
    FVector2D DecoratorSize;
    FVector2D GrabOffset;
    std::weak_ptr<SWidget> SourcePortrait;

private:
    // Who was dragged: the rider when there is one, else the event and kind of the slot.
    TWeakObjectPtr<AActor> DraggedPerson;
    bool bDraggedHadPerson = false;
    int32 DraggedEventId = -1;
    EVertigyroMissionPassengerKind DraggedKind = EVertigyroMissionPassengerKind::Transport;
    std::shared_ptr<SWidget> Decorator;
};
