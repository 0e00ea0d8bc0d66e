#pragma once

#include "Slate/Styling/SlateBrush.h"
#include "Slate/Types/Attribute.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <array>

// A soft orange halo around a flap while its tool is the active one: nine rounded outlines over
// the content, widest and faintest outside the widget, strongest at its edge. Clicks pass to the
// content.
class SVertigyroToolGlow : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroToolGlow) : _IsActive(false) {}
    SLATE_ATTRIBUTE(bool, IsActive)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    static constexpr int32 OutlineCount = 9;

    void Construct(const FArguments& InArgs);

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TAttribute<bool> IsActive;
    // Outermost first, the order they are drawn in.
    std::array<FSlateBrush, OutlineCount> Outlines;
};
