/*
 * Runs the button's press state and turns it into clicks and visuals. Mouse and key handlers both
 * go through Press and Release, which flip bIsPressed and fire their delegates once per change,
 * and a completed press ends in ExecuteClick. Painting and the content padding read the same flag.
 * Losing the mouse capture, or the focus during a key press, ends the press without a click.
 */
#include "Slate/Widgets/Input/SButton.h"

#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Text/STextBlock.h"

void SButton::Construct(const FArguments& InArgs)
{
    Style = InArgs._ButtonStyle ? InArgs._ButtonStyle : &FCoreStyle::Get().GetWidgetStyle<FButtonStyle>("Button");
    ContentPadding = InArgs._ContentPadding;
    ButtonColorAndOpacity = InArgs._ButtonColorAndOpacity;
    ForegroundColor = InArgs._ForegroundColor;
    OnClicked = InArgs._OnClicked;
    OnPressed = InArgs._OnPressed;
    OnReleased = InArgs._OnReleased;
    OnHovered = InArgs._OnHovered;
    OnUnhovered = InArgs._OnUnhovered;
    bIsFocusable = InArgs._IsFocusable;
    ChildSlot.HAlignment = InArgs._HAlign;
    ChildSlot.VAlignment = InArgs._VAlign;
    // Padding follows the pressed state.
    ChildSlot.SlotPadding = TAttribute<FMargin>::CreateLambda(
        [this]
        {
            // With a NormalPadding of 4 and a ContentPadding of 2 on a side, the content is inset
            // by 6. Both are read on each call, so a later style change shows too.
            const FMargin Base = bIsPressed ? Style->PressedPadding : Style->NormalPadding;
            return ContentPadding.IsSet() ? Base + ContentPadding.Get() : Base;
        });
    // Content wins over Text, and the null widget fills the slot when neither is given.
    if (InArgs._Content)
    {
        SetContent(InArgs._Content);
    }
    else if (InArgs._Text.IsSet())
    {
        SetContent(SNew(STextBlock).Text(InArgs._Text));
    }
    else
    {
        SetContent(SNullWidget::NullWidget);
    }
}

void SButton::SetButtonStyle(const FButtonStyle* InStyle)
{
    Style = InStyle ? InStyle : &FCoreStyle::Get().GetWidgetStyle<FButtonStyle>("Button");
}

int32 SButton::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                       FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                       bool bParentEnabled) const
{
    // Disabled takes priority over pressed, and pressed over hovered, so a held button keeps its
    // pressed look under the pointer.
    const FSlateBrush* Brush = &Style->Normal;
    if (!bParentEnabled)
    {
        Brush = &Style->Disabled;
    }
    else if (bIsPressed)
    {
        Brush = &Style->Pressed;
    }
    else if (IsHovered())
    {
        Brush = &Style->Hovered;
    }
    const FLinearColor Tint =
        MultiplyColors(ButtonColorAndOpacity.Get(FLinearColor::White).GetColor(InWidgetStyle.GetForegroundColor()),
                       InWidgetStyle.GetColorAndOpacityTint());
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush,
                               GetDrawEffects(bParentEnabled), Tint);
    // The content goes one layer up so that it is drawn over the background box.
    return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle,
                                    bParentEnabled);
}

bool SButton::IsPressKey(const FKey& Key)
{
    return Key == EKeys::SpaceBar || Key == EKeys::Enter || Key == EKeys::Virtual_Gamepad_Accept ||
           Key == EKeys::Gamepad_FaceButton_Bottom;
}

void SButton::Press()
{
    if (!bIsPressed)
    {
        bIsPressed = true;
        OnPressed.ExecuteIfBound();
    }
}

void SButton::Release()
{
    // May be reached twice for one press, by the button-up and again by a lost capture; the flag
    // keeps OnReleased to one call.
    if (bIsPressed)
    {
        bIsPressed = false;
        OnReleased.ExecuteIfBound();
    }
}

FReply SButton::ExecuteClick()
{
    // Held: the delegate may remove this button from its parent.
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    return OnClicked.IsBound() ? OnClicked.Execute() : FReply::Handled();
}

FReply SButton::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    if (!IsEnabled() || !IsPressKey(InKeyEvent.GetKey()))
    {
        return FReply::Unhandled();
    }
    // Auto-repeat is still consumed, but only the first key-down starts a press.
    if (!InKeyEvent.IsRepeat())
    {
        Press();
    }
    return FReply::Handled();
}

FReply SButton::OnKeyUp(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    if (!IsPressKey(InKeyEvent.GetKey()) || !bIsPressed)
    {
        return FReply::Unhandled();
    }
    // Released first, so OnReleased comes before OnClicked and the click delegate sees an
    // unpressed button.
    Release();
    return ExecuteClick();
}

FReply SButton::OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
    if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    Press();
    // Capture brings the button-up here even when the pointer has left the button.
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SButton::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // The second press of a fast pair arrives as a double click; without this it would be lost.
    return OnMouseButtonDown(MyGeometry, MouseEvent);
}

FReply SButton::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bIsPressed)
    {
        return FReply::Unhandled();
    }
    Release();
    FReply Reply = FReply::Handled();
    // Letting go outside, or after being disabled, cancels the click, but the event is still
    // handled.
    if (IsEnabled() && MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
    {
        Reply = ExecuteClick();
    }
    // Capture is given up whatever reply the click delegate returned.
    return Reply.ReleaseMouseCapture();
}

void SButton::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    SCompoundWidget::OnMouseEnter(MyGeometry, MouseEvent);
    OnHovered.ExecuteIfBound();
}

void SButton::OnMouseLeave(const FPointerEvent& MouseEvent)
{
    SCompoundWidget::OnMouseLeave(MouseEvent);
    OnUnhovered.ExecuteIfBound();
}

void SButton::OnMouseCaptureLost(const FCaptureLostEvent&)
{
    Release();
}

void SButton::OnFocusLost(const FFocusEvent&)
{
    // A key press in progress does not survive losing focus.
    if (!HasMouseCapture())
    {
        // A mouse press is left alone, as it ends with the button-up or a lost capture.
        Release();
    }
}
