#pragma once

#include "Slate/Fonts/SlateFontInfo.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <array>
#include <functional>
#include <string>

// The strip of the five megaphone messages near the top of the screen that a gamepad change
// scrolls: the chosen message slides into the middle, stays three seconds and fades out. A ring
// position j shows message j mod 5, so the strip never runs out at either end.
class SVertigyroMegaphoneCarousel : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroMegaphoneCarousel) {}
    SLATE_END_ARGS()

    static constexpr int32 MessageCount = 5;
    static constexpr double VisibleSeconds = 3.75;
    static constexpr double ScrollSeconds = 0.22;

    void Construct(const FArguments& InArgs);
    // The message changed from From to To: scrolls the short way round, adding to a scroll already
    // under way while the strip shows.
    void ScrollTo(uint8 From, uint8 To);
    // The ring position the strip shows now.
    double GetCurrentPosition() const;
    double GetShownTime() const { return ShownTime; }
    double GetScrollFrom() const { return ScrollFrom; }
    double GetScrollTarget() const { return ScrollTarget; }
    // Platform seconds by default.
    void SetClockForTesting(std::function<double()> InClock) { Clock = std::move(InClock); }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    double Now() const;
    double PositionAt(double Elapsed) const;

    double ShownTime = -100.0;
    double ScrollFrom = 0.0;
    double ScrollTarget = 0.0;
    std::function<double()> Clock;
    FSlateFontInfo MessageFont;
    FSlateBrush WhiteBrush;
    // The messages measured once in the message font.
    std::array<std::string, MessageCount> MessageNames;
    std::array<FVector2D, MessageCount> MessageSizes;
};
