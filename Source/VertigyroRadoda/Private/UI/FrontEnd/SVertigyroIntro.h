#pragma once

#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"

struct FSlateBrush;

// The intro movie on black, scaled to fit the window. Any fresh key press or click skips the
// clip; held keys (auto-repeats), releases and typed characters are swallowed.
class SVertigyroIntro : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroIntro) : _Brush(nullptr) {}
    SLATE_ARGUMENT(const FSlateBrush*, Brush)
    SLATE_EVENT(FSimpleDelegate, OnSkip)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    bool SupportsKeyboardFocus() const override { return true; }
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

private:
    FSimpleDelegate OnSkip;
};
