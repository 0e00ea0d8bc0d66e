/*
 * Declares a single-child widget that reports presses, releases, hovers and clicks through
 * delegates. The input overrides drive one pressed flag through Press and Release, and OnPaint and
 * the padding read it. Construct must run before painting, because it sets the style that OnPaint
 * dereferences.
 */
#pragma once

#include "Slate/Styling/SlateTypes.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"

// Content over the style's brush for its state (normal, hovered, pressed, disabled). A click is a
// left press and release over the button (the mouse is captured between them); Space, Enter and
// the gamepad's accept button press it while it has focus. Unfocusable buttons still click.
class SButton : public SCompoundWidget
{
public:
    // Text and Content get no default here, which lets Construct tell whether they were given.
    SLATE_BEGIN_ARGS(SButton)
        : _ButtonStyle(nullptr), _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _IsFocusable(true),
          _ButtonColorAndOpacity(FLinearColor::White), _ForegroundColor(FSlateColor::UseForeground())
    {
    }
    SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, ContentPadding)
    SLATE_ARGUMENT(bool, IsFocusable)
    SLATE_ATTRIBUTE(FText, Text)
    SLATE_ATTRIBUTE(FSlateColor, ButtonColorAndOpacity)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
    SLATE_EVENT(FOnClicked, OnClicked)
    SLATE_EVENT(FSimpleDelegate, OnPressed)
    SLATE_EVENT(FSimpleDelegate, OnReleased)
    SLATE_EVENT(FSimpleDelegate, OnHovered)
    SLATE_EVENT(FSimpleDelegate, OnUnhovered)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    void SetOnClicked(FOnClicked InOnClicked) { OnClicked = std::move(InOnClicked); }
    // Null selects the core style's button, as in Construct.
    void SetButtonStyle(const FButtonStyle* InStyle);
    // Stays true while the pointer is dragged off the button, until the mouse button is let go or
    // the capture is lost.
    bool IsPressed() const { return bIsPressed; }
    bool SupportsKeyboardFocus() const override { return bIsFocusable; }
    bool IsInteractable() const override { return IsEnabled(); }

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    void OnMouseLeave(const FPointerEvent& MouseEvent) override;
    void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
    void OnFocusLost(const FFocusEvent& InFocusEvent) override;

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;
    static bool IsPressKey(const FKey& Key);
    // Runs the click delegate; its reply is the button's.
    FReply ExecuteClick();
    // Press and Release do nothing when the state is already right, so handlers can call them
    // without checking first.
    void Press();
    void Release();

private:
    // Not owned, so the style must outlive the button. Never null after Construct.
    const FButtonStyle* Style = nullptr;
    // Added to the style's padding, not used in place of it.
    TAttribute<FMargin> ContentPadding;
    TAttribute<FSlateColor> ButtonColorAndOpacity;
    // When unbound, a click still counts as handled.
    FOnClicked OnClicked;
    FSimpleDelegate OnPressed;
    FSimpleDelegate OnReleased;
    FSimpleDelegate OnHovered;
    FSimpleDelegate OnUnhovered;
    bool bIsFocusable = true;
    // Shared by mouse and keys; an up event that arrives while it is false is left unhandled.
    bool bIsPressed = false;
};
