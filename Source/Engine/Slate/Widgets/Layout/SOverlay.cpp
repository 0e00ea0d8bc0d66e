#include "Slate/Widgets/Layout/SOverlay.h"

#include "Slate/Layout/LayoutUtils.h"

#include <algorithm>

void SOverlay::Construct(const FArguments& InArgs)
{
    for (const FOverlaySlot& Slot : InArgs._Slots)
    {
        FOverlaySlot& Added = Children.Add(this, Slot);
        Added.ZOrder = Children.Num() - 1;
    }
}

SOverlay::FOverlaySlot& SOverlay::AddSlot(int32 ZOrder)
{
    if (ZOrder < 0)
    {
        ZOrder = Children.Num() > 0 ? Children[Children.Num() - 1].ZOrder + 1 : 0;
    }
    // After every slot of the same or lower order: ties keep the order they were added in.
    int32 InsertAt = Children.Num();
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        if (Children[Index].ZOrder > ZOrder)
        {
            InsertAt = Index;
            break;
        }
    }
    FOverlaySlot Slot;
    Slot.ZOrder = ZOrder;
    return Children.Add(this, Slot, InsertAt);
}

FVector2D SOverlay::ComputeDesiredSize(float) const
{
    FVector2D Size;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FOverlaySlot& Slot = Children[Index];
        if (Slot.Widget->GetVisibility() != EVisibility::Collapsed)
        {
            const FVector2D Child = Slot.Widget->GetDesiredSize() + Slot.SlotPadding.Get().GetDesiredSize();
            Size = FVector2D(std::max(Size.X, Child.X), std::max(Size.Y, Child.Y));
        }
    }
    return Size;
}

void SOverlay::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FOverlaySlot& Slot = Children[Index];
        if (!ArrangedChildren.Accepts(Slot.Widget->GetVisibility()))
        {
            continue;
        }
        const FAlignedChild Aligned = AlignChild(AllottedGeometry.GetLocalSize(), Slot.Widget->GetDesiredSize(),
                                                 Slot.SlotPadding.Get(), Slot.HAlignment, Slot.VAlignment);
        ArrangedChildren.AddWidget(AllottedGeometry, Slot.Widget, Aligned.Offset, Aligned.Size);
    }
}

int32 SOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                        FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                        bool bParentEnabled) const
{
    FArrangedChildren Arranged(EVisibility::Visible);
    ArrangeChildren(AllottedGeometry, Arranged);
    return PaintArrangedChildren(Args, Arranged, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
                                 bParentEnabled, true);
}
