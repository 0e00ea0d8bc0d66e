#pragma once

#include "Slate/Rendering/DrawElements.h"
#include "Slate/Widgets/SLeafWidget.h"

struct FSlateBrush;

// A preview movie in a rounded frame whose border fades to transparent over a soft edge, so the
// movie sits in the frame art without a hard rectangle.
class SVertigyroRoundedMovie : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroRoundedMovie) : _Brush(nullptr) {}
    SLATE_ARGUMENT(const FSlateBrush*, Brush)
    SLATE_END_ARGS()

    static constexpr int32 RingPointCount = 32;
    static constexpr int32 VertexCount = 1 + 2 * RingPointCount;
    static constexpr int32 IndexCount = 3 * 3 * RingPointCount;
    static constexpr double MaxCornerRadius = 10.0;
    static constexpr double MaxEdgeWidth = 8.0;

    void Construct(const FArguments& InArgs);
    const FSlateBrush* GetBrush() const { return Brush; }

    // Local positions of the 65 vertices for a W x H widget (centre, inner ring, outer ring).
    static void MakePositions(double Width, double Height, FVector2D* OutPositions);
    static const uint16* GetIndices();

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    const FSlateBrush* Brush = nullptr;
    // Kept between frames: the rings change only with the size or the picture's region.
    mutable FSlateCustomVertexBufferRef Rings;
    mutable FVector2D CachedSize;
    mutable FBox2D CachedRegion;
};
