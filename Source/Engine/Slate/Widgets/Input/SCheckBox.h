#pragma once

#include "Slate/Styling/SlateTypes.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"

// A box that toggles between checked and unchecked on a click or Space/Enter, with optional
// content beside it. A bound IsChecked only reports; the owner changes it in OnCheckStateChanged.
class SCheckBox : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SCheckBox) : _Style(nullptr), _IsChecked(ECheckBoxState::Unchecked), _IsFocusable(true) {}
    SLATE_STYLE_ARGUMENT(FCheckBoxStyle, Style)
    SLATE_ATTRIBUTE(ECheckBoxState, IsChecked)
    SLATE_ARGUMENT(bool, IsFocusable)
    SLATE_EVENT(FOnCheckStateChanged, OnCheckStateChanged)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    ECheckBoxState GetCheckedState() const { return IsCheckedAttr.Get(); }
    bool IsChecked() const { return GetCheckedState() == ECheckBoxState::Checked; }
    void SetIsChecked(TAttribute<ECheckBoxState> InChecked) { IsCheckedAttr = std::move(InChecked); }
    // What a click does: the other state, told to the owner (and kept when not bound).
    void ToggleCheckedState();
    bool SupportsKeyboardFocus() const override { return bIsFocusable; }
    bool IsInteractable() const override { return IsEnabled(); }

    FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    const FSlateBrush& GetImage() const;
    const FCheckBoxStyle* Style = nullptr;
    TAttribute<ECheckBoxState> IsCheckedAttr;
    FOnCheckStateChanged OnCheckStateChanged;
    bool bIsFocusable = true;
    bool bPressed = false;
};
