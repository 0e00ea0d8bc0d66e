#pragma once

#include "Slate/Types/Attribute.h"
#include "Slate/Widgets/SLeafWidget.h"

struct FSlateBrush;

// One needle of the dashboard, turned about its pivot over whatever size it is given.
class SVertigyroGaugeNeedle : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroGaugeNeedle) : _Angle(90.0f), _NeedleBrush(nullptr) {}
    // Degrees in the mathematical sense: 90 points up, larger turns counter-clockwise.
    SLATE_ATTRIBUTE(float, Angle)
    SLATE_ARGUMENT(const FSlateBrush*, NeedleBrush)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    // The needle picture's pivot, as fractions of its 47 x 350 pixels: pixel (24, 282).
    static constexpr double PivotFractionX = 0.5106383;
    static constexpr double PivotFractionY = 0.80571425;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TAttribute<float> Angle;
    // The art object keeps it alive.
    const FSlateBrush* NeedleBrush = nullptr;
};
