/*
 * Takes up layout room by reporting its size attribute as its desired size, and paints nothing.
 */
#pragma once

#include "Slate/Widgets/SLeafWidget.h"

// Empty room of a given size.
class SSpacer : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SSpacer) : _Size(FVector2D::ZeroVector) {}
    SLATE_ATTRIBUTE(FVector2D, Size)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs)
    {
        Size = InArgs._Size;
        SetCanTick(false);
    }
    void SetSize(TAttribute<FVector2D> InSize) { Size = std::move(InSize); }

protected:
    // Read from the attribute on each call, so a changed size counts at the next measure.
    FVector2D ComputeDesiredSize(float) const override { return Size.Get(); }
    int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId,
                  const FWidgetStyle&, bool) const override
    {
        // The layer is handed back unchanged because nothing was drawn on it.
        return LayerId;
    }

private:
    TAttribute<FVector2D> Size;
};
