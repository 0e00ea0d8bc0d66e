#pragma once

#include "Object/WeakObjectPtr.h"
#include "Slate/Widgets/SCompoundWidget.h"

class AVertigyroHelicopterPawn;
struct FSlateBrush;

// An occupied seat's portrait; the left button drags it out of the seat well.
class SVertigyroSeatPortrait : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroSeatPortrait) : _SlotIndex(-1), _PortraitBrush(nullptr) {}
    SLATE_ARGUMENT(TWeakObjectPtr<AVertigyroHelicopterPawn>, Pawn)
    SLATE_ARGUMENT(int32, SlotIndex)
    // Not owned; null when no brush could be made, and then nothing can be dragged.
    SLATE_ARGUMENT(const FSlateBrush*, PortraitBrush)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnDragDetected(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

    int32 GetSlotIndex() const { return SlotIndex; }

private:
    TWeakObjectPtr<AVertigyroHelicopterPawn> Pawn;
    int32 SlotIndex = -1;
    const FSlateBrush* PortraitBrush = nullptr;
};
