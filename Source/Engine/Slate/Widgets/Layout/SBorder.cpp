/*
 * Sets up a single-child container and paints an optional brush behind that child. Construct
 * copies the arguments into the border and its child slot; OnPaint then reads the bound brush and
 * colours afresh, draws the box on the given layer and leaves the child to the base class one
 * layer higher.
 */
#include "Slate/Widgets/Layout/SBorder.h"

#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Styling/CoreStyle.h"

void SBorder::Construct(const FArguments& InArgs)
{
    // The core style's brush stands in only when no image attribute was given; an attribute that
    // is set but yields null draws no box.
    BorderImage = InArgs._BorderImage.IsSet() ? InArgs._BorderImage
                                              : TAttribute<const FSlateBrush*>(FCoreStyle::Get().GetBrush("Border"));
    BorderBackgroundColor = InArgs._BorderBackgroundColor;
    ColorAndOpacity = InArgs._ColorAndOpacity;
    ForegroundColor = InArgs._ForegroundColor;
    ChildSlot.HAlignment = InArgs._HAlign;
    ChildSlot.VAlignment = InArgs._VAlign;
    ChildSlot.SlotPadding = InArgs._Padding;
    SetContent(InArgs._Content);
}

int32 SBorder::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                       FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                       bool bParentEnabled) const
{
    const FSlateBrush* const Brush = BorderImage.Get();
    if (Brush && Brush->DrawAs != ESlateBrushDrawType::NoDrawType)
    {
        // The incoming style's foreground is passed in so that a background colour defined as "use
        // foreground" can be resolved before the inherited tint is multiplied in.
        const FLinearColor Tint =
            MultiplyColors(BorderBackgroundColor.Get().GetColor(InWidgetStyle.GetForegroundColor()),
                           InWidgetStyle.GetColorAndOpacityTint());
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush,
                                   GetDrawEffects(bParentEnabled), Tint);
    }
    // The content gets LayerId + 1 even when no box was drawn, so its layer does not depend on the
    // brush.
    return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle,
                                    bParentEnabled);
}
