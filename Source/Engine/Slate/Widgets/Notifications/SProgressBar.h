/*
 * Declares a childless bar whose look is fixed at construction by style, direction and fill mode,
 * while percent, colour and padding are attributes that painting reads each time. The setters
 * replace those attributes, so a new value shows at the next paint.
 */
#pragma once

#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <optional>

// A bar filled to a fraction (0..1, clamped), in one of the fill directions; the fill image is
// cut at the fraction (mask) or squeezed into it (scale). Without a percent it shows a marquee.
class SProgressBar : public SLeafWidget
{
public:
    // Percent has no default here, so a bar made without one starts as a marquee.
    SLATE_BEGIN_ARGS(SProgressBar)
        : _Style(nullptr), _BarFillType(EProgressBarFillType::LeftToRight), _BarFillStyle(EProgressBarFillStyle::Mask),
          _FillColorAndOpacity(FLinearColor::White), _BorderPadding(FVector2D(1.0, 0.0))
    {
    }
    // When left null, Construct falls back to the core style's "ProgressBar" entry.
    SLATE_STYLE_ARGUMENT(FProgressBarStyle, Style)
    SLATE_ARGUMENT(EProgressBarFillType::Type, BarFillType)
    SLATE_ARGUMENT(EProgressBarFillStyle::Type, BarFillStyle)
    SLATE_ATTRIBUTE(std::optional<float>, Percent)
    SLATE_ATTRIBUTE(FSlateColor, FillColorAndOpacity)
    SLATE_ATTRIBUTE(FVector2D, BorderPadding)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    void SetPercent(TAttribute<std::optional<float>> InPercent) { Percent = std::move(InPercent); }
    void SetFillColorAndOpacity(TAttribute<FSlateColor> InColor) { FillColorAndOpacity = std::move(InColor); }
    // Returns the raw value, which may be unset or outside 0 to 1; clamping happens only while
    // painting.
    std::optional<float> GetPercent() const { return Percent.Get(); }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // Not owned: the style must outlive the bar. Null until Construct has run.
    const FProgressBarStyle* Style = nullptr;
    EProgressBarFillType::Type FillType = EProgressBarFillType::LeftToRight;
    EProgressBarFillStyle::Type FillStyle = EProgressBarFillStyle::Mask;
    TAttribute<std::optional<float>> Percent;
    TAttribute<FSlateColor> FillColorAndOpacity;
    // Taken off each side of the fill, X at left and right and Y at top and bottom.
    TAttribute<FVector2D> BorderPadding;
};
