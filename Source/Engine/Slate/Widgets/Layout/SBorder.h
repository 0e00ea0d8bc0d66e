/*
 * Declares a container that adds a background brush and its colour to the single-child base class.
 * Only those two attributes are stored here; padding and alignment live in the inherited child
 * slot, and the paint override combines them with the base class's drawing of the content.
 */
#pragma once

#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/SCompoundWidget.h"

// One child drawn over a brush, with padding; its colour tints the content, BorderBackgroundColor
// the brush.
class SBorder : public SCompoundWidget
{
public:
    // White is the neutral value for both multiplied colours, so an unconfigured border changes
    // neither brush nor content. The content is inset by 2 units unless Padding is given.
    SLATE_BEGIN_ARGS(SBorder)
        : _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(2.0f)),
          _BorderBackgroundColor(FLinearColor::White), _ColorAndOpacity(FLinearColor::White),
          _ForegroundColor(FSlateColor::UseForeground())
    {
    }
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_ATTRIBUTE(const FSlateBrush*, BorderImage)
    SLATE_ATTRIBUTE(FSlateColor, BorderBackgroundColor)
    SLATE_ATTRIBUTE(FLinearColor, ColorAndOpacity)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    // Replaces the attribute outright; the fallback to the core style's brush is applied only in
    // Construct.
    void SetBorderImage(TAttribute<const FSlateBrush*> InBrush) { BorderImage = std::move(InBrush); }
    void SetBorderBackgroundColor(TAttribute<FSlateColor> InColor) { BorderBackgroundColor = std::move(InColor); }
    void SetPadding(TAttribute<FMargin> InPadding) { ChildSlot.SlotPadding = std::move(InPadding); }

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // The attribute yields a raw pointer the border does not own, so the brush must stay alive as
    // long as it can be painted.
    TAttribute<const FSlateBrush*> BorderImage;
    TAttribute<FSlateColor> BorderBackgroundColor;
};
