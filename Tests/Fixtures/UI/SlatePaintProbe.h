#pragma once

#include "Slate/Rendering/DrawElements.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <functional>

// A leaf widget for tests: a desired size and a paint function, so a test can put any element
// into a tree without writing a widget class.
class SSlatePaintProbe : public SLeafWidget
{
public:
    using FPaintFunction =
        std::function<void(const FGeometry&, FSlateWindowElementList&, int32 LayerId, bool bEnabled)>;

    SLATE_BEGIN_ARGS(SSlatePaintProbe) : _DesiredSize(FVector2D(10.0, 10.0)) {}
    SLATE_ARGUMENT(FVector2D, DesiredSize)
    SLATE_ARGUMENT(FPaintFunction, OnPaintElements)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs)
    {
        Size = InArgs._DesiredSize;
        PaintFunction = InArgs._OnPaintElements;
    }
    int32 TickCount = 0;
    void Tick(const FGeometry&, double, float) override { ++TickCount; }

protected:
    FVector2D ComputeDesiredSize(float) const override { return Size; }
    int32 OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle&,
                  bool bParentEnabled) const override
    {
        if (PaintFunction)
        {
            PaintFunction(AllottedGeometry, OutDrawElements, LayerId, bParentEnabled);
        }
        return LayerId;
    }

private:
    FVector2D Size;
    FPaintFunction PaintFunction;
};
