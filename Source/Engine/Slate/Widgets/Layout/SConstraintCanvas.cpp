/*
 * Places children by anchors and offsets and works out how large a canvas they need. Attributes
 * are evaluated on each measure and arrange, so bound ones take effect without being copied back
 * into the slot. Arranging first settles the stacking order, then solves each axis independently
 * with the same formula, so a slot may be stretched on one axis and pinned to a point on the
 * other.
 */
#include "Slate/Widgets/Layout/SConstraintCanvas.h"

#include <algorithm>
#include <numeric>

void SConstraintCanvas::Construct(const FArguments& InArgs)
{
    AddSlots(InArgs._Slots);
}

FVector2D SConstraintCanvas::ComputeDesiredSize(float) const
{
    FVector2D Size;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        if (Slot.Widget->GetVisibility() == EVisibility::Collapsed)
        {
            continue;
        }
        const FMargin Offset = Slot.OffsetAttr.Get();
        const FAnchors Anchors = Slot.AnchorsAttr.Get();
        const FVector2D Child =
            Slot.AutoSizeAttr.Get() ? Slot.Widget->GetDesiredSize() : FVector2D(Offset.Right, Offset.Bottom);
        // A stretched axis takes its size from the canvas, so it adds nothing to the desired size.
        // On a point anchor, left 10 and width 100 ask for 110; the anchor's position and the
        // alignment are not considered.
        if (!Anchors.IsStretchedHorizontal())
        {
            Size.X = std::max(Size.X, Offset.Left + Child.X);
        }
        if (!Anchors.IsStretchedVertical())
        {
            Size.Y = std::max(Size.Y, Offset.Top + Child.Y);
        }
    }
    return Size;
}

void SConstraintCanvas::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    // Sorts indices and leaves the children where they are. Lower Z orders come first, and the
    // stable sort keeps slots of equal Z order in the order they were added.
    std::vector<int32> Order(static_cast<std::size_t>(Children.Num()));
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [this](int32 A, int32 B) { return Children[A].ZOrderValue < Children[B].ZOrderValue; });
    const FVector2D Allotted = AllottedGeometry.GetLocalSize();
    for (const int32 Index : Order)
    {
        const FSlot& Slot = Children[Index];
        if (!ArrangedChildren.Accepts(Slot.Widget->GetVisibility()))
        {
            continue;
        }
        const FMargin Offset = Slot.OffsetAttr.Get();
        const FAnchors Anchors = Slot.AnchorsAttr.Get();
        const FVector2D Alignment = Slot.AlignmentAttr.Get();
        const bool bAutoSize = Slot.AutoSizeAttr.Get();
        const FVector2D Desired = Slot.Widget->GetDesiredSize();
        const auto Axis = [&](double Size, double AnchorMin, double AnchorMax, double Start, double Extent,
                              double DesiredSize, double AlignmentValue, double& OutPosition, double& OutSize)
        {
            if (AnchorMin != AnchorMax)
            {
                // On a 1000 wide canvas with anchors 0.1 and 0.9, start 20 and extent 30, the
                // position is 120 and the size 900 - 30 - 120 = 750. The position must come first,
                // as the size uses it; alignment and auto size play no part.
                OutPosition = AnchorMin * Size + Start;
                OutSize = AnchorMax * Size - Extent - OutPosition;
            }
            else
            {
                // Here the size comes first, because the alignment shifts the child back by a
                // fraction of it: anchor 0.5 on 1000, extent 200 and alignment 0.5 give 500 - 100
                // = 400.
                OutSize = bAutoSize ? DesiredSize : Extent;
                OutPosition = AnchorMin * Size + Start - OutSize * AlignmentValue;
            }
        };
        FVector2D Position;
        FVector2D Size;
        Axis(Allotted.X, Anchors.Minimum.X, Anchors.Maximum.X, Offset.Left, Offset.Right, Desired.X, Alignment.X,
             Position.X, Size.X);
        Axis(Allotted.Y, Anchors.Minimum.Y, Anchors.Maximum.Y, Offset.Top, Offset.Bottom, Desired.Y, Alignment.Y,
             Position.Y, Size.Y);
        ArrangedChildren.AddWidget(AllottedGeometry, Slot.Widget, Position, Size);
    }
}
