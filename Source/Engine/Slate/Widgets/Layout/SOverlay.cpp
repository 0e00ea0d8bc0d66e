/*
 * Stacks children in one shared area, in ascending Z order. The child list itself is kept sorted
 * as slots are added, so arranging simply walks it from bottom to top without sorting. The desired
 * size is the largest padded child on each axis, and each child is aligned within the full
 * allotted size independently of the others.
 */
#include "Slate/Widgets/Layout/SOverlay.h"

#include "Slate/Layout/LayoutUtils.h"

#include <algorithm>

void SOverlay::Construct(const FArguments& InArgs)
{
    AddSlots(InArgs._Slots);
    // Slots given at construction are numbered by position, replacing any ZOrder they carried.
    // This leaves the list sorted, which AddSlot relies on.
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        Children[Index].ZOrder = Index;
    }
}

SOverlay::FOverlaySlot& SOverlay::AddSlot(int32 ZOrder)
{
    if (ZOrder < 0)
    {
        // The list is sorted, so the last slot has the highest order and one more puts the new
        // slot on top; an empty overlay starts at 0.
        ZOrder = Children.Num() > 0 ? Children[Children.Num() - 1].ZOrder + 1 : 0;
    }
    // After every slot of the same or lower order: ties keep the order they were added in.
    int32 InsertAt = Children.Num();
    // With orders 0, 1 and 2, adding another 1 stops at the slot of order 2 and inserts at index
    // 2, above the existing 1.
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

const SOverlay::FOverlaySlot* SOverlay::FindSlot(const std::shared_ptr<SWidget>& Widget) const
{
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        if (Children[Index].Widget == Widget)
        {
            return &Children[Index];
        }
    }
    return nullptr;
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
            // Width and height are maximised separately and may come from different children:
            // 100x20 and 50x40 give 100x40.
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
