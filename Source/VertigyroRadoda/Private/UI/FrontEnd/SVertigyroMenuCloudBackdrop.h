#pragma once

#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/SLeafWidget.h"

// The sky behind the front-end pages, filling the whole window: the menu-sky movie (its window
// region tiled edge to mirrored edge, the whole movie over the page with faded sides on a wide
// window), else the sky bitmap scrolling slowly, else a plain sky colour.
class SVertigyroMenuCloudBackdrop : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroMenuCloudBackdrop) : _MovieBrush(nullptr), _SkyBrush(nullptr) {}
    // Not owned: the art that made them keeps them alive.
    SLATE_ARGUMENT(const FSlateBrush*, MovieBrush)
    SLATE_ARGUMENT(const FSlateBrush*, SkyBrush)
    SLATE_END_ARGS()

    // Page units the sky bitmap moves per second, and the period it wraps at.
    static constexpr float ScrollSpeed = 5.0f;
    static constexpr float ScrollPeriod = 640.0f;
    // Strips of each faded side of the page movie, and the widest such side.
    static constexpr int32 FadeStripCount = 32;
    static constexpr double MaxFadeWidth = 64.0;

    void Construct(const FArguments& InArgs);
    void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;

    float GetScrollOffset() const { return ScrollOffset; }
    // The width of one movie tile for a window Height high.
    static double GetTileWidth(double Height);

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    void PaintMovie(const FGeometry& Geometry, FSlateWindowElementList& OutDrawElements, int32 LayerId,
                    const FLinearColor& Tint) const;
    void PaintSky(const FGeometry& Geometry, FSlateWindowElementList& OutDrawElements, int32 LayerId,
                  const FLinearColor& Tint) const;

    const FSlateBrush* MovieBrush = nullptr;
    const FSlateBrush* SkyBrush = nullptr;
    FSlateBrush WindowBrush;
    FSlateBrush MirroredWindowBrush;
    float ScrollOffset = 0.0f;
};
