/*
 * Draws a state image with content to its right and toggles on a click or key release. GetImage
 * picks the picture from state and hover, and its size drives measuring, arranging and painting
 * alike, so the three agree. Input ends in ToggleCheckedState, which stores the new state only if
 * the attribute is not bound, then reports it.
 */
#include "Slate/Widgets/Input/SCheckBox.h"

#include "Slate/Layout/LayoutUtils.h"
#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>

void SCheckBox::Construct(const FArguments& InArgs)
{
    Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>("Checkbox");
    IsCheckedAttr = InArgs._IsChecked;
    OnCheckStateChanged = InArgs._OnCheckStateChanged;
    bIsFocusable = InArgs._IsFocusable;
    // Taken once, so unlike SButton's padding it does not follow later changes.
    ChildSlot.SlotPadding = Style->Padding;
    ChildSlot.VAlignment = VAlign_Center;
    SetContent(InArgs._Content);
}

const FSlateBrush& SCheckBox::GetImage() const
{
    switch (GetCheckedState())
    {
    case ECheckBoxState::Checked:
        return IsHovered() ? Style->CheckedHoveredImage : Style->CheckedImage;
    case ECheckBoxState::Undetermined:
        // This state has one image, hovered or not.
        return Style->UndeterminedImage;
    default:
        return IsHovered() ? Style->UncheckedHoveredImage : Style->UncheckedImage;
    }
}

FVector2D SCheckBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
    const FVector2D Box = GetImage().ImageSize;
    const FVector2D Content = SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
    // Side by side, so widths add and the taller one sets the height: a 16x16 box with 50x20
    // content asks for 66x20.
    return FVector2D(Box.X + Content.X, std::max(Box.Y, Content.Y));
}

void SCheckBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    const double BoxWidth = GetImage().ImageSize.X;
    const FVector2D Allotted = AllottedGeometry.GetLocalSize();
    // The content is aligned in what the box leaves over, then moved right by the box's width: 100
    // wide with a 16 wide box gives 84 starting at 16. The clamp avoids a negative width when the
    // box is wider than the space.
    const FAlignedChild Aligned =
        AlignChild(FVector2D(std::max(0.0, Allotted.X - BoxWidth), Allotted.Y), ChildSlot.Widget->GetDesiredSize(),
                   ChildSlot.SlotPadding.Get(), ChildSlot.HAlignment, ChildSlot.VAlignment);
    ArrangedChildren.AddWidget(AllottedGeometry, ChildSlot.Widget, Aligned.Offset + FVector2D(BoxWidth, 0.0),
                               Aligned.Size);
}

int32 SCheckBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                         FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                         bool bParentEnabled) const
{
    const FSlateBrush& Image = GetImage();
    // Centres the box vertically: 30 high with a 16 high image gives 7. A smaller height makes Top
    // negative, and the image sticks out equally above and below.
    const double Top = (AllottedGeometry.GetLocalSize().Y - Image.ImageSize.Y) * 0.5;
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId,
                               AllottedGeometry.ToPaintGeometry(FVector2D(0.0, Top), Image.ImageSize), &Image,
                               GetDrawEffects(bParentEnabled), InWidgetStyle.GetColorAndOpacityTint());
    return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle,
                                    bParentEnabled);
}

void SCheckBox::ToggleCheckedState()
{
    // Undetermined goes to Checked, as Unchecked does.
    const ECheckBoxState Next =
        GetCheckedState() == ECheckBoxState::Checked ? ECheckBoxState::Unchecked : ECheckBoxState::Checked;
    // A bound attribute belongs to the owner, who has to store the new state in
    // OnCheckStateChanged, or the box keeps showing the old one.
    if (!IsCheckedAttr.IsBound())
    {
        IsCheckedAttr.Set(Next);
    }
    OnCheckStateChanged.ExecuteIfBound(Next);
}

FReply SCheckBox::OnKeyUp(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    // Acting on key-up means a held key that repeats toggles once.
    if (IsEnabled() && (Key == EKeys::SpaceBar || Key == EKeys::Enter || Key == EKeys::Virtual_Gamepad_Accept))
    {
        ToggleCheckedState();
        return FReply::Handled();
    }
    return FReply::Unhandled();
}

FReply SCheckBox::OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
    if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    bPressed = true;
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SCheckBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (!bPressed || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    bPressed = false;
    // Released elsewhere, the state stays as it was, but the capture is still given up below.
    if (MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
    {
        ToggleCheckedState();
    }
    return FReply::Handled().ReleaseMouseCapture();
}
