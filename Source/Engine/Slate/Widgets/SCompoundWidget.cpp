/*
 * Holds, measures, arranges and paints a single child. Measuring adds the slot's padding to the
 * child's desired size, and arranging aligns the child within the allotted space. Painting
 * arranges first, then passes the child a style blended with this widget's colour and foreground.
 */
#include "Slate/Widgets/SCompoundWidget.h"

#include "Slate/Layout/LayoutUtils.h"

void SCompoundWidget::SetContent(const std::shared_ptr<SWidget>& InContent)
{
    // The old child is released before the new one is attached, so it does not keep this widget as
    // its parent.
    if (ChildSlot.Widget)
    {
        ChildSlot.Widget->ConditionallyDetatchParentWidget(this);
    }
    // Null content becomes the shared null widget, so the slot is never left empty by this call.
    ChildSlot.Widget = InContent ? InContent : SNullWidget::NullWidget;
    AttachChild(ChildSlot.Widget);
}

FVector2D SCompoundWidget::ComputeDesiredSize(float) const
{
    // Padding still counts when the child is collapsed or absent.
    if (!ChildSlot.Widget || ChildSlot.Widget->GetVisibility() == EVisibility::Collapsed)
    {
        return ChildSlot.SlotPadding.Get().GetDesiredSize();
    }
    return ChildSlot.Widget->GetDesiredSize() + ChildSlot.SlotPadding.Get().GetDesiredSize();
}

void SCompoundWidget::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    if (!ChildSlot.Widget)
    {
        return;
    }
    const FAlignedChild Aligned = AlignChild(AllottedGeometry.GetLocalSize(), ChildSlot.Widget->GetDesiredSize(),
                                             ChildSlot.SlotPadding.Get(), ChildSlot.HAlignment, ChildSlot.VAlignment);
    ArrangedChildren.AddWidget(AllottedGeometry, ChildSlot.Widget, Aligned.Offset, Aligned.Size);
}

FWidgetStyle SCompoundWidget::MakeContentStyle(const FWidgetStyle& InWidgetStyle) const
{
    FWidgetStyle Style = InWidgetStyle;
    Style.BlendColorAndOpacityTint(ColorAndOpacity.Get());
    // Resolved against the inherited foreground, so a colour set to use the foreground passes the
    // parent's on.
    Style.SetForegroundColor(ForegroundColor.Get().GetColor(InWidgetStyle.GetForegroundColor()));
    return Style;
}

int32 SCompoundWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                               const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
                               const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    FArrangedChildren Children(EVisibility::Visible);
    ArrangeChildren(AllottedGeometry, Children);
    return PaintArrangedChildren(Args, Children, MyCullingRect, OutDrawElements, LayerId,
                                 MakeContentStyle(InWidgetStyle), bParentEnabled);
}
