#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Styling/SlateColor.h"
#include "Slate/Widgets/SWidget.h"
#include "Slate/Widgets/SlotMixins.h"

// The one child of a compound widget, with its padding and alignment.
struct FSimpleSlot : TPaddingSlotMixin<FSimpleSlot>, TAlignmentSlotMixin<FSimpleSlot>
{
    std::shared_ptr<SWidget> Widget = SNullWidget::NullWidget;
};

// A widget made of other widgets: one slot holding its content, a colour and opacity its content
// is tinted with and a foreground colour its text inherits.
class SCompoundWidget : public SWidget
{
public:
    int32 GetNumChildren() const override { return 1; }
    std::shared_ptr<SWidget> GetChildAt(int32) const override { return ChildSlot.Widget; }

    void SetContent(const std::shared_ptr<SWidget>& InContent);
    const std::shared_ptr<SWidget>& GetContent() const { return ChildSlot.Widget; }
    void SetColorAndOpacity(TAttribute<FLinearColor> InColor) { ColorAndOpacity = std::move(InColor); }
    FLinearColor GetColorAndOpacity() const { return ColorAndOpacity.Get(); }
    void SetForegroundColor(TAttribute<FSlateColor> InColor) { ForegroundColor = std::move(InColor); }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;
    // The inherited style with this widget's colour and foreground applied.
    FWidgetStyle MakeContentStyle(const FWidgetStyle& InWidgetStyle) const;

    FSimpleSlot ChildSlot;
    TAttribute<FLinearColor> ColorAndOpacity = FLinearColor::White;
    TAttribute<FSlateColor> ForegroundColor = FSlateColor::UseForeground();
};
