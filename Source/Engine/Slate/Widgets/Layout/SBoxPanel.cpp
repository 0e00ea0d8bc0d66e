/*
 * Measures and arranges children laid end to end along one axis, with the same code serving rows
 * and columns by swapping X and Y. Measuring sums sizes along the box and takes the largest across
 * it. Arranging makes two passes: the first totals the space claimed by padding and auto slots,
 * the second divides what remains among the fill slots and places each child. Collapsed children
 * are left out throughout.
 */
#include "Slate/Widgets/Layout/SBoxPanel.h"

#include "Slate/Layout/LayoutUtils.h"

#include <algorithm>

// Two children of 100x20 and 50x40 without padding give 150x40 in a row and 100x60 in a column.
// Fill slots count with their desired size too, as there is no allotted space to share yet.
FVector2D SBoxPanel::ComputeDesiredSize(float) const
{
    double Along = 0.0;
    double Across = 0.0;
    const bool bHorizontal = Orientation == Orient_Horizontal;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        // Only Collapsed gives up its space; a child hidden in another way still counts towards
        // the size.
        if (Slot.Widget->GetVisibility() == EVisibility::Collapsed)
        {
            continue;
        }
        const FVector2D Size = Slot.Widget->GetDesiredSize() + Slot.SlotPadding.Get().GetDesiredSize();
        double SlotAlong = bHorizontal ? Size.X : Size.Y;
        if (Slot.MaxSize > 0.0f)
        {
            SlotAlong = std::min(SlotAlong, static_cast<double>(Slot.MaxSize));
        }
        Along += SlotAlong;
        Across = std::max(Across, bHorizontal ? Size.Y : Size.X);
    }
    return bHorizontal ? FVector2D(Along, Across) : FVector2D(Across, Along);
}

void SBoxPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    const bool bHorizontal = Orientation == Orient_Horizontal;
    const FVector2D Allotted = AllottedGeometry.GetLocalSize();
    const double AllottedAlong = bHorizontal ? Allotted.X : Allotted.Y;
    const double AllottedAcross = bHorizontal ? Allotted.Y : Allotted.X;

    double FixedTotal = 0.0;
    double FillTotal = 0.0;
    // This pass must skip the same children and cap auto slots the same way as the placing pass
    // below, or the free space would not match what is placed.
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        if (Slot.Widget->GetVisibility() == EVisibility::Collapsed)
        {
            continue;
        }
        const FMargin Padding = Slot.SlotPadding.Get();
        // Padding is charged for fill slots as well, so the shares computed later are for content
        // alone.
        FixedTotal += bHorizontal ? Padding.Left + Padding.Right : Padding.Top + Padding.Bottom;
        if (Slot.FillCoefficient)
        {
            FillTotal += *Slot.FillCoefficient;
        }
        else
        {
            const FVector2D Desired = Slot.Widget->GetDesiredSize();
            double SlotAlong = bHorizontal ? Desired.X : Desired.Y;
            if (Slot.MaxSize > 0.0f)
            {
                SlotAlong = std::min(SlotAlong, static_cast<double>(Slot.MaxSize));
            }
            FixedTotal += SlotAlong;
        }
    }
    // When the fixed part exceeds the allotted length, this stays at zero: fill slots shrink to
    // nothing, while auto slots keep their size and run past the end.
    const double Free = std::max(0.0, AllottedAlong - FixedTotal);

    double Position = 0.0;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        if (Slot.Widget->GetVisibility() == EVisibility::Collapsed)
        {
            continue;
        }
        const FMargin Padding = Slot.SlotPadding.Get();
        const FVector2D Desired = Slot.Widget->GetDesiredSize();
        double SlotAlong = 0.0;
        if (Slot.FillCoefficient)
        {
            // With 300 allotted and 100 fixed, coefficients 1 and 3 receive 50 and 150 of the free
            // 200. The test avoids dividing by zero when the coefficients add up to 0.
            SlotAlong = FillTotal > 0.0 ? Free * (*Slot.FillCoefficient) / FillTotal : 0.0;
        }
        else
        {
            SlotAlong = bHorizontal ? Desired.X : Desired.Y;
        }
        // The cap applies after sharing, and the shares of the other fill slots are not
        // recomputed: length cut off here stays unused at the end of the box.
        if (Slot.MaxSize > 0.0f)
        {
            SlotAlong = std::min(SlotAlong, static_cast<double>(Slot.MaxSize));
        }
        const double PadStart = bHorizontal ? Padding.Left : Padding.Top;
        const double PadEnd = bHorizontal ? Padding.Right : Padding.Bottom;
        const double CrossStart = bHorizontal ? Padding.Top : Padding.Left;
        const double CrossEnd = bHorizontal ? Padding.Bottom : Padding.Right;

        // Along the box the slot's own alignment places content narrower than the slot.
        const bool bFillAlong = bHorizontal ? Slot.HAlignment == HAlign_Fill : Slot.VAlignment == VAlign_Fill;
        const double AlongFraction = bHorizontal ? (Slot.HAlignment == HAlign_Center  ? 0.5
                                                    : Slot.HAlignment == HAlign_Right ? 1.0
                                                                                      : 0.0)
                                                 : (Slot.VAlignment == VAlign_Center   ? 0.5
                                                    : Slot.VAlignment == VAlign_Bottom ? 1.0
                                                                                       : 0.0);
        double AlongOffset = 0.0;
        double AlongSize = 0.0;
        // Padding is passed as zero because SlotAlong already excludes it; PadStart is added to
        // the offset below instead.
        AlignOnAxis(SlotAlong, bHorizontal ? Desired.X : Desired.Y, 0.0, 0.0, bFillAlong, AlongFraction, AlongOffset,
                    AlongSize);

        const bool bFillAcross = bHorizontal ? Slot.VAlignment == VAlign_Fill : Slot.HAlignment == HAlign_Fill;
        const double AcrossFraction = bHorizontal ? (Slot.VAlignment == VAlign_Center   ? 0.5
                                                     : Slot.VAlignment == VAlign_Bottom ? 1.0
                                                                                        : 0.0)
                                                  : (Slot.HAlignment == HAlign_Center  ? 0.5
                                                     : Slot.HAlignment == HAlign_Right ? 1.0
                                                                                       : 0.0);
        double AcrossOffset = 0.0;
        double AcrossSize = 0.0;
        // Across the box each child has the whole allotted extent to itself, so here the padding
        // goes into the alignment.
        AlignOnAxis(AllottedAcross, bHorizontal ? Desired.Y : Desired.X, CrossStart, CrossEnd, bFillAcross,
                    AcrossFraction, AcrossOffset, AcrossSize);

        const double Start = Position + PadStart + AlongOffset;
        const FVector2D Offset = bHorizontal ? FVector2D(Start, AcrossOffset) : FVector2D(AcrossOffset, Start);
        const FVector2D Size = bHorizontal ? FVector2D(AlongSize, AcrossSize) : FVector2D(AcrossSize, AlongSize);
        ArrangedChildren.AddWidget(AllottedGeometry, Slot.Widget, Offset, Size);
        // Advances by the slot's length rather than the child's aligned size, so a child narrower
        // than its slot does not pull the following ones closer.
        Position += PadStart + SlotAlong + PadEnd;
    }
}
