#pragma once

#include "Slate/Layout/SlateRect.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Types/Attribute.h"
#include "Slate/Widgets/SLeafWidget.h"

struct FSlateBrush;

// Frame art drawn everywhere except inside a rounded hole, with a soft edge around the hole, at
// an opacity that may follow a getter (a fading selection highlight around a preview).
class SVertigyroHollowHighlight : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroHollowHighlight) : _Brush(nullptr) {}
    SLATE_ARGUMENT(const FSlateBrush*, Brush)
    SLATE_ARGUMENT(FSlateRect, HoleRect)
    SLATE_ATTRIBUTE(float, Alpha)
    SLATE_END_ARGS()

    static constexpr int32 Rows = 33;
    static constexpr int32 Columns = 49;
    static constexpr int32 VertexCount = Rows * Columns;
    static constexpr int32 IndexCount = (Rows - 1) * (Columns - 1) * 6;
    static constexpr double MaxCornerRadius = 10.0;

    void Construct(const FArguments& InArgs);

    // Signed distance of (X, Y) from the rounded rectangle around the centre with half sizes and
    // corner radius: negative inside.
    static double SignedDistance(double X, double Y, double CentreX, double CentreY, double HalfX, double HalfY,
                                 double Radius);
    // 0 inside the hole beyond the soft edge, 1 outside it, smooth over the 4 units between.
    static double Coverage(double Distance);
    static const uint16* GetIndices();
    float GetCurrentAlpha() const;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    const FSlateBrush* Brush = nullptr;
    FSlateRect HoleRect;
    mutable float LastAlpha = 1.0f;
    bool bHasAlpha = false;
    TAttribute<float> Alpha;
    // Kept between frames so painting neither redoes the distances nor copies the grid.
    mutable FSlateCustomVertexBufferRef Grid;
    mutable FVector2D CachedSize;
    mutable FBox2D CachedRegion;
};
