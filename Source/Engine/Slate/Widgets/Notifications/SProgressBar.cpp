/*
 * Paints a background box and, one layer above it, either a moving marquee block or a fill whose
 * length follows the percent. OnPaint reads the attributes afresh each time, reduces the fill
 * direction to one axis, a start and a length, and then cuts the brush's UV region to match in
 * mask style. Construct must run first, since measuring and painting use Style without a check.
 */
#include "Slate/Widgets/Notifications/SProgressBar.h"

#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>
#include <cmath>

void SProgressBar::Construct(const FArguments& InArgs)
{
    Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FProgressBarStyle>("ProgressBar");
    FillType = InArgs._BarFillType;
    FillStyle = InArgs._BarFillStyle;
    Percent = InArgs._Percent;
    FillColorAndOpacity = InArgs._FillColorAndOpacity;
    BorderPadding = InArgs._BorderPadding;
    SetCanTick(false);
}

FVector2D SProgressBar::ComputeDesiredSize(float) const
{
    // Taken from the marquee image whether or not a percent is set, so switching between the two
    // does not change the layout.
    return Style->MarqueeImage.ImageSize;
}

int32 SProgressBar::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect&,
                            FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                            bool bParentEnabled) const
{
    const ESlateDrawEffect Effects = GetDrawEffects(bParentEnabled);
    const FLinearColor Inherited = InWidgetStyle.GetColorAndOpacityTint();
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Style->BackgroundImage,
                               Effects, Inherited);
    const FVector2D Padding = BorderPadding.Get();
    // Padding comes off both sides: a width of 100 with padding 1 leaves 98 for the fill. The
    // background keeps the full size.
    const FVector2D Inner = AllottedGeometry.GetLocalSize() - Padding * 2.0;
    const FLinearColor FillTint =
        MultiplyColors(FillColorAndOpacity.Get().GetColor(InWidgetStyle.GetForegroundColor()), Inherited);
    const std::optional<float> Value = Percent.Get();
    // An unset percent is not the same as 0, which paints just the background.
    if (!Value)
    {
        // Marquee: a quarter-width block sweeping across once a second.
        const double Phase = std::fmod(Args.CurrentTime, 1.0);
        // The block travels the inner width less its own, so it stays inside: with 200 it is 50
        // wide and stands at 75 at half phase.
        const FVector2D Block(Inner.X * 0.25, Inner.Y);
        FSlateDrawElement::MakeBox(
            OutDrawElements, LayerId + 1,
            AllottedGeometry.ToPaintGeometry(Padding + FVector2D((Inner.X - Block.X) * Phase, 0.0), Block),
            &Style->MarqueeImage, Effects, FillTint);
        return LayerId + 1;
    }
    // NaN would pass straight through the clamp, so any value that is not finite is turned into 0
    // first.
    const double Fraction = std::clamp(std::isfinite(*Value) ? static_cast<double>(*Value) : 0.0, 0.0, 1.0);
    FVector2D Offset = Padding;
    FVector2D Size = Inner;
    double UVFrom = 0.0;
    double UVTo = 1.0;
    const bool bHorizontal = FillType == EProgressBarFillType::LeftToRight ||
                             FillType == EProgressBarFillType::RightToLeft ||
                             FillType == EProgressBarFillType::FillFromCenter;
    // These are references: writing Along or Start changes Size or Offset on the chosen axis and
    // leaves the other at full extent.
    double& Along = bHorizontal ? Size.X : Size.Y;
    double& Start = bHorizontal ? Offset.X : Offset.Y;
    // Copied before Along is overwritten; the cases below need the unshortened length.
    const double Full = Along;
    Along = Full * Fraction;
    switch (FillType)
    {
    case EProgressBarFillType::RightToLeft:
    case EProgressBarFillType::BottomToTop:
        // The fill hugs the far end: 200 at 0.25 is 50 long, starts 150 further on and uses UVs
        // from 0.75 to 1.
        Start += Full - Along;
        UVFrom = 1.0 - Fraction;
        break;
    case EProgressBarFillType::FillFromCenter:
        // Half of the free room goes on each side: 200 at 0.25 starts 75 in and uses UVs 0.375 to
        // 0.625.
        Start += (Full - Along) * 0.5;
        UVFrom = (1.0 - Fraction) * 0.5;
        UVTo = UVFrom + Fraction;
        break;
    default:
        UVTo = Fraction;
        break;
    }
    if (Along <= 0.0)
    {
        return LayerId;
    }
    // A copy, because the style may be shared with other bars and its UV region is changed below.
    FSlateBrush Fill = Style->FillImage;
    if (FillStyle == EProgressBarFillStyle::Mask)
    {
        FBox2D Region = Fill.UVRegion;
        const double Min = bHorizontal ? Region.Min.X : Region.Min.Y;
        const double Max = bHorizontal ? Region.Max.X : Region.Max.Y;
        // The cut is made within the brush's own region, which need not be 0 to 1: a region of 0.5
        // to 1 filled left to right at 0.25 becomes 0.5 to 0.625.
        const double NewMin = Min + (Max - Min) * (FillType == EProgressBarFillType::LeftToRight ||
                                                           FillType == EProgressBarFillType::TopToBottom
                                                       ? 0.0
                                                       : UVFrom);
        const double NewMax =
            Min + (Max - Min) *
                      (FillType == EProgressBarFillType::LeftToRight || FillType == EProgressBarFillType::TopToBottom
                           ? UVTo
                           : (FillType == EProgressBarFillType::FillFromCenter ? UVTo : 1.0));
        (bHorizontal ? Region.Min.X : Region.Min.Y) = NewMin;
        (bHorizontal ? Region.Max.X : Region.Max.Y) = NewMax;
        Fill.UVRegion = Region;
    }
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Offset, Size), &Fill,
                               Effects, FillTint);
    return LayerId + 1;
}
