/*
 * Declares a leaf widget that shows one brush and keeps its settings as attributes, each either a
 * fixed value or a bound function. Construct fills them from the arguments and the setters replace
 * them later, binding included.
 */
#pragma once

#include "Slate/Styling/SlateBrush.h"
#include "Slate/Widgets/SLeafWidget.h"

// A brush drawn at the size it is given; it asks for the brush's image size.
class SImage : public SLeafWidget
{
public:
    // White leaves the brush's colours as they are when the tint is multiplied in.
    SLATE_BEGIN_ARGS(SImage) : _ColorAndOpacity(FLinearColor::White) {}
    SLATE_ATTRIBUTE(const FSlateBrush*, Image)
    SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
    SLATE_ATTRIBUTE(std::optional<FVector2D>, DesiredSizeOverride)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    void SetImage(TAttribute<const FSlateBrush*> InImage) { Image = std::move(InImage); }
    const FSlateBrush* GetImage() const { return Image.Get(); }
    void SetColorAndOpacity(TAttribute<FSlateColor> InColor) { ColorAndOpacity = std::move(InColor); }
    // Passing an empty optional returns to the brush's image size.
    void SetDesiredSizeOverride(TAttribute<std::optional<FVector2D>> InSize)
    {
        DesiredSizeOverride = std::move(InSize);
    }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // The brush is not owned, so it must outlive its use here; null draws nothing.
    TAttribute<const FSlateBrush*> Image;
    TAttribute<FSlateColor> ColorAndOpacity;
    TAttribute<std::optional<FVector2D>> DesiredSizeOverride;
};
