#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Widgets/SlotBase.h"

// Children stacked on top of each other, each filling the overlay by its alignment; later slots
// (or higher Z orders) draw above earlier ones.
class SOverlay : public SWidget
{
public:
    struct FOverlaySlot : TSlotBase<FOverlaySlot>, TPaddingSlotMixin<FOverlaySlot>, TAlignmentSlotMixin<FOverlaySlot>
    {
        int32 ZOrder = 0;
    };
    using FSlotArguments = FOverlaySlot;
    static FOverlaySlot Slot() { return FOverlaySlot(); }

    SLATE_BEGIN_ARGS(SOverlay) {}
    SLATE_SLOT_ARGUMENT(FOverlaySlot, Slots)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    // ZOrder -1: above every slot there is.
    FOverlaySlot& AddSlot(int32 ZOrder = -1);
    bool RemoveSlot(const std::shared_ptr<SWidget>& Widget) { return Children.Remove(this, Widget); }
    void ClearChildren() { Children.Clear(this); }
    int32 GetNumWidgets() const { return Children.Num(); }

    int32 GetNumChildren() const override { return Children.Num(); }
    std::shared_ptr<SWidget> GetChildAt(int32 Index) const override { return Children[Index].Widget; }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TPanelChildren<FOverlaySlot> Children;
};
