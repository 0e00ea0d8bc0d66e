#pragma once

#include "Slate/Widgets/Layout/SBoxPanel.h"

// The column of flaps: a vertical box that paints each flap above the one before it, so that a
// flap's pictures, lamps and glow sit on neighbouring layers and the batcher joins them into few
// draw calls instead of interleaving them with the next flap's.
class SVertigyroFlapStack : public SVerticalBox
{
protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;
};
