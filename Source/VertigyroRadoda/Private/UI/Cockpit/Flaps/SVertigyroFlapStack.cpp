/*
 * Arranges the column's visible children and hands them to the panel painter with its last
 * argument set to true, so that each child is painted above the one before it.
 */
#include "UI/Cockpit/Flaps/SVertigyroFlapStack.h"

#include "Slate/Layout/ArrangedChildren.h"

int32 SVertigyroFlapStack::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                   const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                   int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    FArrangedChildren Arranged(EVisibility::Visible);
    ArrangeChildren(AllottedGeometry, Arranged);
    return PaintArrangedChildren(Args, Arranged, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled,
                                 true);
}
