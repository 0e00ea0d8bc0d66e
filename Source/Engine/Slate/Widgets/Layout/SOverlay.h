#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Widgets/SlotBase.h"

// Children stacked on top of each other, each filling the overlay by its alignment; later slots
// (or higher Z orders) draw above earlier ones.
struct FOverlaySlot : TSlotBase<FOverlaySlot>, TPaddingSlotMixin<FOverlaySlot>, TAlignmentSlotMixin<FOverlaySlot>
{
    int32 ZOrder = 0;
};

class SOverlay : public TSlotPanel<FOverlaySlot>
{
public:
    using FOverlaySlot = ::FOverlaySlot;
    using FSlotArguments = FOverlaySlot;
    static FOverlaySlot Slot() { return FOverlaySlot(); }

    SLATE_BEGIN_ARGS(SOverlay) {}
    SLATE_SLOT_ARGUMENT(FOverlaySlot, Slots)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    // ZOrder -1: above every slot there is.
    FOverlaySlot& AddSlot(int32 ZOrder = -1);
    int32 GetNumWidgets() const { return Children.Num(); }
    // The slot holding Widget (its order, alignment and padding); null when it is in none.
    const FOverlaySlot* FindSlot(const std::shared_ptr<SWidget>& Widget) const;
    SOverlay() : TSlotPanel(true) {}

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
};
