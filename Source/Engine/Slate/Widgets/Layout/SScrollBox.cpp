/*
 * Lays slots end to end along one axis, shifts them back by the scroll offset and draws a thumb
 * over them when they overflow. Arranging records the view length, and the end offset and view
 * fraction are worked out from that length and the children's current desired sizes. Both are
 * therefore meaningful only after a first arrange. The wheel and ScrollDescendantIntoView change
 * nothing but the offset, which the next arrange turns into child positions.
 */
#include "Slate/Widgets/Layout/SScrollBox.h"

#include "Slate/Layout/LayoutUtils.h"
#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>

void SScrollBox::Construct(const FArguments& InArgs)
{
    Orientation = InArgs._Orientation;
    ScrollBarVisibility = InArgs._ScrollBarVisibility;
    // The style is held by pointer, so one passed in must outlive the widget.
    Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FScrollBoxStyle>("ScrollBox");
    // Children scrolled past either end are still arranged, at positions outside the box, so
    // without clipping they would paint over the neighbours.
    SetClipping(EWidgetClipping::ClipToBounds);
    AddSlots(InArgs._Slots);
}

double SScrollBox::GetContentLength() const
{
    double Length = 0.0;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        // Collapsed children take no length here, and the desired size and arrange loops skip them
        // too; the three must agree or the end offset would not match the layout.
        if (Slot.Widget->GetVisibility() != EVisibility::Collapsed)
        {
            const FVector2D Size = Slot.Widget->GetDesiredSize() + Slot.SlotPadding.Get().GetDesiredSize();
            Length += Orientation == Orient_Vertical ? Size.Y : Size.X;
        }
    }
    return Length;
}

float SScrollBox::GetScrollOffsetOfEnd() const
{
    // Content of 500 in a view of 200 ends at 300; content shorter than the view gives 0, not a
    // negative offset. Before the first arrange the view length is 0, so this is the whole content
    // length.
    return static_cast<float>(std::max(0.0, GetContentLength() - LastViewLength));
}

float SScrollBox::GetViewFraction() const
{
    const double Content = GetContentLength();
    // Content of 500 in a view of 200 gives 0.4. Empty content counts as fully seen, which also
    // avoids dividing by zero.
    return Content > 0.0 ? static_cast<float>(std::min(1.0, LastViewLength / Content)) : 1.0f;
}

// Asks for room for the whole content: lengths add up along the scroll axis and the largest child
// decides across it. Vertical children of 50x20 and 80x30 give 80x50. Overflow arises only when
// the parent allots less.
FVector2D SScrollBox::ComputeDesiredSize(float) const
{
    FVector2D Size;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        if (Slot.Widget->GetVisibility() == EVisibility::Collapsed)
        {
            continue;
        }
        const FVector2D Child = Slot.Widget->GetDesiredSize() + Slot.SlotPadding.Get().GetDesiredSize();
        if (Orientation == Orient_Vertical)
        {
            Size = FVector2D(std::max(Size.X, Child.X), Size.Y + Child.Y);
        }
        else
        {
            Size = FVector2D(Size.X + Child.X, std::max(Size.Y, Child.Y));
        }
    }
    return Size;
}

void SScrollBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    const bool bVertical = Orientation == Orient_Vertical;
    const FVector2D Allotted = AllottedGeometry.GetLocalSize();
    // Must be set before the clamp below, since GetScrollOffsetOfEnd reads it. Both members are
    // mutable because arranging is const.
    LastViewLength = bVertical ? Allotted.Y : Allotted.X;
    // Pulls the offset back when content shrinks or the view grows: at offset 300 in a view of
    // 200, content cut from 500 to 250 leaves 50. The end is never below 0, so the clamp's bounds
    // stay in order.
    ScrollOffset = std::clamp(ScrollOffset, 0.0f, GetScrollOffsetOfEnd());
    double Position = -ScrollOffset;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        if (Slot.Widget->GetVisibility() == EVisibility::Collapsed)
        {
            continue;
        }
        const FMargin Padding = Slot.SlotPadding.Get();
        const FVector2D Desired = Slot.Widget->GetDesiredSize();
        if (bVertical)
        {
            double X = 0.0, Width = 0.0;
            // Alignment works only across the scroll axis. The fraction is 0 at the start, 0.5
            // centred and 1 at the far side; Fill is passed separately as a flag.
            const double Fraction = Slot.HAlignment == HAlign_Center  ? 0.5
                                    : Slot.HAlignment == HAlign_Right ? 1.0
                                                                      : 0.0;
            AlignOnAxis(Allotted.X, Desired.X, Padding.Left, Padding.Right, Slot.HAlignment == HAlign_Fill, Fraction, X,
                        Width);
            // Along the scroll axis a child gets its desired length, never a share of the view,
            // which keeps these positions in step with GetContentLength.
            ArrangedChildren.AddWidget(AllottedGeometry, Slot.Widget, FVector2D(X, Position + Padding.Top),
                                       FVector2D(Width, Desired.Y));
            Position += Padding.Top + Desired.Y + Padding.Bottom;
        }
        else
        {
            double Y = 0.0, Height = 0.0;
            const double Fraction = Slot.VAlignment == VAlign_Center   ? 0.5
                                    : Slot.VAlignment == VAlign_Bottom ? 1.0
                                                                       : 0.0;
            AlignOnAxis(Allotted.Y, Desired.Y, Padding.Top, Padding.Bottom, Slot.VAlignment == VAlign_Fill, Fraction, Y,
                        Height);
            ArrangedChildren.AddWidget(AllottedGeometry, Slot.Widget, FVector2D(Position + Padding.Left, Y),
                                       FVector2D(Desired.X, Height));
            Position += Padding.Left + Desired.X + Padding.Right;
        }
    }
}

FReply SScrollBox::OnMouseWheel(const FGeometry&, const FPointerEvent& MouseEvent)
{
    const float End = GetScrollOffsetOfEnd();
    const float Before = ScrollOffset;
    // A positive delta lowers the offset: one step from 100 gives 52, and from 30 it stops at 0.
    ScrollOffset = std::clamp(ScrollOffset - MouseEvent.GetWheelDelta() * WheelScrollUnits, 0.0f, End);
    // At either end the wheel is left to the widgets around.
    return ScrollOffset != Before ? FReply::Handled() : FReply::Unhandled();
}

bool SScrollBox::ScrollDescendantIntoView(const std::shared_ptr<SWidget>& Widget, bool bAnimateScroll,
                                          EDescendantScrollDestination::Type Destination, float Padding)
{
    (void)bAnimateScroll;
    const FGeometry& Mine = GetCachedGeometry();
    FGeometry Theirs;
    // Positions come from cached geometry, so nothing can be measured before this box has been
    // painted; the offset is then left as it was.
    if (!HasBeenPainted() || !FindDescendantGeometry(Mine, Widget, Theirs))
    {
        return false;
    }
    // Both corners are brought into this box's local space, where 0 is the start of the view and
    // not of the content. The result is a distance to move, so it is added to the current offset.
    const FVector2D Start = Mine.AbsoluteToLocal(Theirs.LocalToAbsolute(FVector2D::ZeroVector));
    const FVector2D End = Mine.AbsoluteToLocal(Theirs.LocalToAbsolute(Theirs.GetLocalSize()));
    const bool bVertical = Orientation == Orient_Vertical;
    const double Top = bVertical ? Start.Y : Start.X;
    const double Bottom = bVertical ? End.Y : End.X;
    const double View = bVertical ? Mine.GetLocalSize().Y : Mine.GetLocalSize().X;
    double Delta = 0.0;
    switch (Destination)
    {
    case EDescendantScrollDestination::TopOrLeft:
        Delta = Top - Padding;
        break;
    case EDescendantScrollDestination::Center:
        // Lines up the middle of the widget with the middle of the view; Padding plays no part.
        Delta = (Top + Bottom) * 0.5 - View * 0.5;
        break;
    case EDescendantScrollDestination::BottomOrRight:
        Delta = Bottom - View + Padding;
        break;
    default:
        // Moves only as far as needed, and not at all if the widget already fits within the
        // padding. With a view of 200, padding 10 and a widget at 230 to 260, the delta is 260 -
        // 200 + 10 = 70, leaving it at 160 to 190. The start is tested first, so it wins when both
        // ends stick out.
        if (Top < Padding)
        {
            Delta = Top - Padding;
        }
        else if (Bottom > View - Padding)
        {
            Delta = Bottom - View + Padding;
        }
        break;
    }
    // Near either end of the content the clamp wins over the requested destination.
    ScrollOffset = std::clamp(static_cast<float>(ScrollOffset + Delta), 0.0f, GetScrollOffsetOfEnd());
    return true;
}

int32 SScrollBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                          FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                          bool bParentEnabled) const
{
    int32 MaxLayer = TSlotPanel::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
                                         bParentEnabled);
    const float ViewFraction = GetViewFraction();
    if (ScrollBarVisibility.IsVisible() && ViewFraction < 1.0f && Style)
    {
        const FVector2D Size = AllottedGeometry.GetLocalSize();
        const double Thickness = Style->ScrollBarThickness;
        const double End = GetScrollOffsetOfEnd();
        // The thumb travels only the part of the track it does not cover, so it meets the far edge
        // at the end offset. With content 500, view 200 and offset 150, this is 0.5 * 0.6 = 0.3:
        // the thumb starts at 60 and is 80 long.
        const double Position = End > 0.0 ? ScrollOffset / End * (1.0 - ViewFraction) : 0.0;
        const bool bVertical = Orientation == Orient_Vertical;
        const FVector2D ThumbOffset = bVertical ? FVector2D(Size.X - Thickness, Position * Size.Y)
                                                : FVector2D(Position * Size.X, Size.Y - Thickness);
        const FVector2D ThumbSize =
            bVertical ? FVector2D(Thickness, ViewFraction * Size.Y) : FVector2D(ViewFraction * Size.X, Thickness);
        // One layer above everything the children painted, so content cannot cover the thumb.
        ++MaxLayer;
        FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer, AllottedGeometry.ToPaintGeometry(ThumbOffset, ThumbSize),
                                   &Style->ThumbImage, GetDrawEffects(bParentEnabled),
                                   InWidgetStyle.GetColorAndOpacityTint());
    }
    return MaxLayer;
}
