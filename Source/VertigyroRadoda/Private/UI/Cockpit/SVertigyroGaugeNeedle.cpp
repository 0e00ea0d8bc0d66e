#include "UI/Cockpit/SVertigyroGaugeNeedle.h"

#include "Slate/Rendering/DrawEffects.h"

namespace
{
// The needle picture's pixel size.
const FVector2D NeedlePictureSize(47.0, 350.0);
} // namespace

void SVertigyroGaugeNeedle::Construct(const FArguments& InArgs)
{
    Angle = InArgs._Angle;
    NeedleBrush = InArgs._NeedleBrush;
    SetCanTick(false);
}

FVector2D SVertigyroGaugeNeedle::ComputeDesiredSize(float) const
{
    return NeedlePictureSize;
}

int32 SVertigyroGaugeNeedle::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                     FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                     const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    if (!NeedleBrush || NeedleBrush->DrawAs == ESlateBrushDrawType::NoDrawType)
    {
        return LayerId;
    }
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const FVector2D Pivot(Size.X * PivotFractionX, Size.Y * PivotFractionY);
    // The box turns clockwise; the needle's angle counts the other way from straight up. The
    // batcher multiplies in the brush's own tint.
    FSlateDrawElement::MakeRotatedBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), NeedleBrush,
                                      GetDrawEffects(bParentEnabled), 90.0f - Angle.Get(), Pivot,
                                      InWidgetStyle.GetColorAndOpacityTint());
    return LayerId;
}
