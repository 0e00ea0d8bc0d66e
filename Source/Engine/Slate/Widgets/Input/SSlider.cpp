/*
 * Maps a value in a range to a thumb position along a bar and back again. Dragging and arrow keys
 * both end in SetValueDirect, which clamps, drops unchanged values and notifies the owner. OnPaint
 * and CommitFromPosition use the same travel, the slider's length less one thumb, and must be
 * changed together. bDragging spans a drag from button press to loss of mouse capture, and the
 * begin and end events follow it.
 */
#include "Slate/Widgets/Input/SSlider.h"

#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>
#include <cmath>

void SSlider::Construct(const FArguments& InArgs)
{
    Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FSliderStyle>("Slider");
    Orientation = InArgs._Orientation;
    ValueAttribute = InArgs._Value;
    MinValue = InArgs._MinValue;
    // Keeps the range from being inverted, which std::clamp does not allow; a maximum below the
    // minimum becomes an empty range.
    MaxValue = std::max(InArgs._MaxValue, InArgs._MinValue);
    StepSize = InArgs._StepSize;
    // An unset colour becomes white, which leaves the brush untinted, and OnPaint can read the
    // attribute without a default.
    BarColor = InArgs._SliderBarColor.IsSet() ? InArgs._SliderBarColor : TAttribute<FSlateColor>(FLinearColor::White);
    HandleColor =
        InArgs._SliderHandleColor.IsSet() ? InArgs._SliderHandleColor : TAttribute<FSlateColor>(FLinearColor::White);
    OnValueChanged = InArgs._OnValueChanged;
    OnMouseCaptureBegin = InArgs._OnMouseCaptureBegin;
    OnMouseCaptureEnd = InArgs._OnMouseCaptureEnd;
    bIsFocusable = InArgs._IsFocusable;
    SetCanTick(false);
}

float SSlider::GetNormalizedValue() const
{
    // For a range of 10 to 30, the value 15 gives 0.25. An empty range gives 0 instead of dividing
    // by zero.
    return MaxValue > MinValue ? std::clamp((GetValue() - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f) : 0.0f;
}

void SSlider::SetValueDirect(float InValue)
{
    // NaN would pass through the clamp, so it is refused here together with the infinities.
    if (!std::isfinite(InValue))
    {
        return;
    }
    const float Clamped = std::clamp(InValue, MinValue, MaxValue);
    // No event without a change, so an owner that sets the same value again from its handler does
    // not loop.
    if (Clamped == GetValue())
    {
        return;
    }
    // A bound value belongs to the owner: it is left alone here, and the owner has to take the new
    // one from OnValueChanged.
    if (!ValueAttribute.IsBound())
    {
        ValueAttribute.Set(Clamped);
    }
    OnValueChanged.ExecuteIfBound(Clamped);
}

void SSlider::SetValue(float InValue)
{
    SetValueDirect(InValue);
}

FVector2D SSlider::ComputeDesiredSize(float) const
{
    const FVector2D Thumb = Style->NormalThumbImage.ImageSize;
    // Four thumbs long and one thick: a 16 by 16 thumb asks for 64 by 16, or 16 by 64 when
    // vertical.
    return Orientation == Orient_Horizontal ? FVector2D(Thumb.X * 4.0, Thumb.Y) : FVector2D(Thumb.X, Thumb.Y * 4.0);
}

int32 SSlider::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                       FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                       bool bParentEnabled) const
{
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const bool bHorizontal = Orientation == Orient_Horizontal;
    const FVector2D Thumb = Style->NormalThumbImage.ImageSize;
    const double Travel = bHorizontal ? Size.X - Thumb.X : Size.Y - Thumb.Y;
    // The thumb's leading edge. With a length of 200 and a thumb of 20 the travel is 180, so 0.25
    // lies at 45. Local Y grows downwards, so a vertical slider is flipped to put the minimum at
    // the bottom, and 0.25 lies at 135.
    const double Along = Travel * (bHorizontal ? GetNormalizedValue() : 1.0 - GetNormalizedValue());
    const double Thickness = Style->BarThickness;
    const ESlateDrawEffect Effects = GetDrawEffects(bParentEnabled);
    const FLinearColor& Inherited = InWidgetStyle.GetColorAndOpacityTint();
    // The bar starts half a thumb in and is as long as the travel, so its ends meet the thumb's
    // centre at minimum and maximum.
    const FVector2D BarOffset = bHorizontal ? FVector2D(Thumb.X * 0.5, (Size.Y - Thickness) * 0.5)
                                            : FVector2D((Size.X - Thickness) * 0.5, Thumb.Y * 0.5);
    const FVector2D BarSize =
        bHorizontal ? FVector2D(std::max(0.0, Travel), Thickness) : FVector2D(Thickness, std::max(0.0, Travel));
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(BarOffset, BarSize),
                               bParentEnabled ? &Style->NormalBarImage : &Style->DisabledBarImage, Effects,
                               MultiplyColors(BarColor.Get().GetColor(InWidgetStyle.GetForegroundColor()), Inherited));
    const FVector2D ThumbOffset =
        bHorizontal ? FVector2D(Along, (Size.Y - Thumb.Y) * 0.5) : FVector2D((Size.X - Thumb.X) * 0.5, Along);
    FSlateDrawElement::MakeBox(
        OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(ThumbOffset, Thumb),
        IsHovered() ? &Style->HoveredThumbImage : &Style->NormalThumbImage, Effects,
        MultiplyColors(HandleColor.Get().GetColor(InWidgetStyle.GetForegroundColor()), Inherited));
    return LayerId + 1;
}

void SSlider::CommitFromPosition(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition)
{
    const FVector2D Local = MyGeometry.AbsoluteToLocal(AbsolutePosition);
    const FVector2D Thumb = Style->NormalThumbImage.ImageSize;
    const bool bHorizontal = Orientation == Orient_Horizontal;
    const double Travel = bHorizontal ? MyGeometry.GetLocalSize().X - Thumb.X : MyGeometry.GetLocalSize().Y - Thumb.Y;
    // Half a thumb is taken off so that the thumb's centre goes under the pointer. At 55 on a
    // 200-unit slider with a 20-unit thumb this is 45 / 180 = 0.25, which is 15 in a range of 10
    // to 30. When vertical, the flip below makes it 0.75, which is 25.
    double Fraction = Travel > 0.0 ? ((bHorizontal ? Local.X - Thumb.X * 0.5 : Local.Y - Thumb.Y * 0.5) / Travel) : 0.0;
    Fraction = std::clamp(bHorizontal ? Fraction : 1.0 - Fraction, 0.0, 1.0);
    SetValueDirect(MinValue + static_cast<float>(Fraction) * (MaxValue - MinValue));
}

FReply SSlider::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    if (!IsEnabled())
    {
        return FReply::Unhandled();
    }
    const FKey& Key = InKeyEvent.GetKey();
    const bool bHorizontal = Orientation == Orient_Horizontal;
    float Direction = 0.0f;
    // Only the arrows along the slider's own axis count; the other two stay unhandled for parent
    // widgets.
    if ((bHorizontal && Key == EKeys::Left) || (!bHorizontal && Key == EKeys::Down))
    {
        Direction = -1.0f;
    }
    else if ((bHorizontal && Key == EKeys::Right) || (!bHorizontal && Key == EKeys::Up))
    {
        Direction = 1.0f;
    }
    if (Direction == 0.0f)
    {
        return FReply::Unhandled();
    }
    // The step is a fraction of the range, not an amount: 0.1 on a range of 10 to 30 moves by 2.
    // Steps past either end are clamped, and the key still counts as handled.
    SetValueDirect(GetValue() + Direction * StepSize.Get(0.01f) * (MaxValue - MinValue));
    return FReply::Handled();
}

FReply SSlider::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    bDragging = true;
    // Sent before the first value change, so the owner can note the old value, for instance for
    // undo.
    OnMouseCaptureBegin.ExecuteIfBound();
    CommitFromPosition(MyGeometry, MouseEvent.GetScreenSpacePosition());
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SSlider::OnMouseButtonUp(const FGeometry&, const FPointerEvent& MouseEvent)
{
    // Releasing another button during a drag does not end it.
    if (!bDragging || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    // bDragging stays set here; OnMouseCaptureLost clears it and sends the end event, so a normal
    // release and a capture taken away finish in the same place.
    return FReply::Handled().ReleaseMouseCapture();
}

FReply SSlider::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // Plain hovering is not a drag and must not change the value.
    if (!bDragging)
    {
        return FReply::Unhandled();
    }
    CommitFromPosition(MyGeometry, MouseEvent.GetScreenSpacePosition());
    return FReply::Handled();
}

void SSlider::OnMouseCaptureLost(const FCaptureLostEvent&)
{
    if (bDragging)
    {
        // Cleared before the handler runs, so a capture loss raised from inside it does not send
        // the end event twice.
        bDragging = false;
        OnMouseCaptureEnd.ExecuteIfBound();
    }
}
