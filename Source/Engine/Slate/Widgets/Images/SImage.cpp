/*
 * Measures and paints a single brush, reading the attributes afresh on each call so that bound
 * values stay current.
 */
#include "Slate/Widgets/Images/SImage.h"

#include "Slate/Rendering/DrawEffects.h"

void SImage::Construct(const FArguments& InArgs)
{
    Image = InArgs._Image;
    ColorAndOpacity = InArgs._ColorAndOpacity;
    DesiredSizeOverride = InArgs._DesiredSizeOverride;
    SetCanTick(false);
}

FVector2D SImage::ComputeDesiredSize(float) const
{
    // An override wins even when there is no brush; without one the size is the brush's, or zero
    // if that is missing too.
    if (const std::optional<FVector2D> Override = DesiredSizeOverride.Get())
    {
        return *Override;
    }
    const FSlateBrush* const Brush = Image.Get();
    return Brush ? Brush->ImageSize : FVector2D::ZeroVector;
}

int32 SImage::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                      FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                      bool bParentEnabled) const
{
    const FSlateBrush* const Brush = Image.Get();
    if (Brush && Brush->DrawAs != ESlateBrushDrawType::NoDrawType)
    {
        // The image's own colour may refer to the inherited foreground, so it is resolved first
        // and then multiplied by the inherited tint.
        const FLinearColor Tint = MultiplyColors(ColorAndOpacity.Get().GetColor(InWidgetStyle.GetForegroundColor()),
                                                 InWidgetStyle.GetColorAndOpacityTint());
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush,
                                   GetDrawEffects(bParentEnabled), Tint);
    }
    // A single box uses a single layer, so the top layer is the one passed in.
    return LayerId;
}
