#include "UI/Menu/SVertigyroCheckupMenu.h"

#include "Input/Keys.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MinThumbScale = 1e-8f;
constexpr double MinImageComponent = 1e-4;
constexpr float MinStepComponent = 1e-8f;
constexpr float LabelFontSize = 12.0f;
constexpr double LabelGap = 3.0;
constexpr double LabelPaddingX = 5.0;
constexpr double LabelPaddingY = 3.0;
constexpr float LabelBackgroundShade = 0.04f;
constexpr float LabelBackgroundOpacity = 0.95f;
} // namespace

void SVertigyroCheckupSlider::Construct(const FArguments& InArgs)
{
    ThumbBrush = InArgs._ThumbBrush;
    TrackBrush = InArgs._TrackBrush;
    ThumbScale = InArgs._ThumbScale > MinThumbScale ? InArgs._ThumbScale : MinThumbScale;
    bLocked = InArgs._Locked;
    Orientation = InArgs._Orientation;
    OnValueChanged = InArgs._OnValueChanged;
    ValueText = InArgs._ValueText;
    bShowValueLabel = InArgs._ShowValueLabel;
    OnGetValueText = InArgs._OnGetValueText;
    // Only the label's fade needs the frame time.
    SetCanTick(bShowValueLabel);
}

FVector2D SVertigyroCheckupSlider::GetThumbSize() const
{
    const bool bImageHasSize = ThumbBrush && (std::fabs(ThumbBrush->ImageSize.X) > MinImageComponent ||
                                              std::fabs(ThumbBrush->ImageSize.Y) > MinImageComponent);
    const FVector2D Image = bImageHasSize ? ThumbBrush->ImageSize : FVector2D(DefaultThumbWidth, DefaultThumbHeight);
    return Image * static_cast<double>(ThumbScale);
}

FVector2D SVertigyroCheckupSlider::ComputeDesiredSize(float) const
{
    return GetThumbSize();
}

double SVertigyroCheckupSlider::GetTravel(const FVector2D& SlotSize) const
{
    const FVector2D Thumb = GetThumbSize();
    return Orientation == Orient_Vertical ? std::max(SlotSize.Y - Thumb.Y, 0.0) : std::max(SlotSize.X - Thumb.X, 0.0);
}

FVector2D SVertigyroCheckupSlider::GetThumbPosition(const FVector2D& SlotSize) const
{
    const FVector2D Thumb = GetThumbSize();
    const double Travel = GetTravel(SlotSize);
    const double Clamped = std::clamp(Value, 0.0f, 1.0f);
    return Orientation == Orient_Vertical ? FVector2D((SlotSize.X - Thumb.X) * 0.5, Travel * (1.0 - Clamped))
                                          : FVector2D(Travel * Clamped, (SlotSize.Y - Thumb.Y) * 0.5);
}

void SVertigyroCheckupSlider::CommitValue(float NewValue)
{
    if (NewValue == Value)
    {
        return;
    }
    Value = NewValue;
    OnValueChanged.ExecuteIfBound(Value);
    Invalidate(EInvalidateWidgetReason::Paint);
}

void SVertigyroCheckupSlider::SetValue(float InValue)
{
    if (std::isfinite(InValue))
    {
        CommitValue(std::clamp(InValue, 0.0f, 1.0f));
    }
}

void SVertigyroCheckupSlider::ShowLabel()
{
    if (bShowValueLabel)
    {
        HighlightAlpha = 1.0f;
        Invalidate(EInvalidateWidgetReason::Paint);
    }
}

void SVertigyroCheckupSlider::SetValueFromPointer(const FGeometry& MyGeometry, const FVector2D& ScreenPosition)
{
    const FSlateRenderTransform& ToScreen = MyGeometry.AccumulatedRenderTransform;
    if (!ToScreen.IsInvertible())
    {
        return;
    }
    const FVector2D Local = ToScreen.Inverse().TransformPoint(ScreenPosition);
    if (Local.ContainsNaN())
    {
        return;
    }
    const FVector2D Thumb = GetThumbSize();
    const double Travel = GetTravel(MyGeometry.GetLocalSize());
    double NewValue = 0.0;
    if (Travel > 0.0)
    {
        if (Orientation == Orient_Vertical)
        {
            NewValue = 1.0 - std::clamp(Local.Y - Thumb.Y * 0.5, 0.0, Travel) / Travel;
        }
        else
        {
            NewValue = std::clamp(Local.X - Thumb.X * 0.5, 0.0, Travel) / Travel;
        }
    }
    CommitValue(std::clamp(static_cast<float>(NewValue), 0.0f, 1.0f));
}

void SVertigyroCheckupSlider::ApplyAnalogInput(const FVector2D& Direction)
{
    if (bLocked)
    {
        return;
    }
    const float Component =
        Orientation == Orient_Vertical ? -static_cast<float>(Direction.Y) : static_cast<float>(Direction.X);
    if (!std::isfinite(Component))
    {
        return;
    }
    CommitValue(std::clamp(Value + StepSize * Component, 0.0f, 1.0f));
    if (std::fabs(Component) > MinStepComponent)
    {
        ShowLabel();
    }
}

void SVertigyroCheckupSlider::Tick(const FGeometry&, double, float InDeltaTime)
{
    if (!bShowValueLabel || HighlightAlpha <= 0.0f)
    {
        return;
    }
    HighlightAlpha = HasMouseCapture() ? 1.0f : std::max(HighlightAlpha - InDeltaTime, 0.0f);
    Invalidate(EInvalidateWidgetReason::Paint);
}

FReply SVertigyroCheckupSlider::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    // Consumed even when ignored, so a click on a locked slider reaches nothing behind it.
    if (bLocked || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Handled();
    }
    SetValueFromPointer(MyGeometry, MouseEvent.GetScreenSpacePosition());
    ShowLabel();
    return FReply::Handled().CaptureMouse(shared_from_this());
}

FReply SVertigyroCheckupSlider::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (!HasMouseCapture() || bLocked)
    {
        return FReply::Unhandled();
    }
    SetValueFromPointer(MyGeometry, MouseEvent.GetScreenSpacePosition());
    return FReply::Handled();
}

FReply SVertigyroCheckupSlider::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
    FReply Reply = FReply::Handled();
    if (HasMouseCapture())
    {
        Reply.ReleaseMouseCapture();
    }
    return Reply;
}

int32 SVertigyroCheckupSlider::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                       FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                       const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    if (!ThumbBrush && !TrackBrush && !(HighlightAlpha > 0.0f))
    {
        return LayerId;
    }
    const ESlateDrawEffect Effects = GetDrawEffects(bParentEnabled && !bLocked);
    const FLinearColor& StyleTint = InWidgetStyle.GetColorAndOpacityTint();
    int32 LastLayer = LayerId;
    int32 ThumbLayer = LayerId;
    if (TrackBrush)
    {
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), TrackBrush, Effects,
                                   MultiplyColors(StyleTint, TrackBrush->TintColor.GetSpecifiedColor()));
        ThumbLayer = LayerId + 1;
    }
    const FVector2D ThumbPosition = GetThumbPosition(AllottedGeometry.GetLocalSize());
    const FVector2D ThumbSize = GetThumbSize();
    if (ThumbBrush)
    {
        FSlateDrawElement::MakeBox(OutDrawElements, ThumbLayer,
                                   AllottedGeometry.ToPaintGeometry(ThumbPosition, ThumbSize), ThumbBrush, Effects,
                                   MultiplyColors(StyleTint, ThumbBrush->TintColor.GetSpecifiedColor()));
        LastLayer = ThumbLayer;
    }
    if (HighlightAlpha > 0.0f && bShowValueLabel)
    {
        if (OnGetValueText.IsBound())
        {
            ValueText = OnGetValueText.Execute();
        }
        const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle("Bold", LabelFontSize);
        const FVector2D TextSize = FSlateFontMeasure().Measure(ValueText.ToString(), Font, 1.0f);
        const FVector2D BoxPosition(ThumbPosition.X + ThumbSize.X + LabelGap,
                                    ThumbPosition.Y + (ThumbSize.Y - (TextSize.Y + 2.0 * LabelPaddingY)) * 0.5);
        const FVector2D BoxSize(TextSize.X + 2.0 * LabelPaddingX, TextSize.Y + 2.0 * LabelPaddingY);
        const FLinearColor BoxColor(StyleTint.R * LabelBackgroundShade, StyleTint.G * LabelBackgroundShade,
                                    StyleTint.B * LabelBackgroundShade,
                                    StyleTint.A * HighlightAlpha * LabelBackgroundOpacity);
        FSlateDrawElement::MakeBox(OutDrawElements, ThumbLayer + 1,
                                   AllottedGeometry.ToPaintGeometry(BoxPosition, BoxSize),
                                   FCoreStyle::Get().GetBrush("WhiteBrush"), ESlateDrawEffect::None, BoxColor);
        FLinearColor TextColor = StyleTint;
        TextColor.A *= HighlightAlpha;
        FSlateDrawElement::MakeText(
            OutDrawElements, ThumbLayer + 2,
            AllottedGeometry.ToPaintGeometry(BoxPosition + FVector2D(LabelPaddingX, LabelPaddingY), TextSize),
            ValueText.ToString(), Font, ESlateDrawEffect::None, TextColor);
        LastLayer = ThumbLayer + 2;
    }
    return LastLayer;
}

void SVertigyroCheckupMenu::Construct(const FArguments& InArgs)
{
    Quote = InArgs._Quote;
    Art = InArgs._Art;
    OnApply = InArgs._OnApply;
    OnCancel = InArgs._OnCancel;
}

// The owner's answer closes the dialog, which may drop its last reference while the call runs.
void SVertigyroCheckupMenu::Apply(const FVertigyroCheckupPurchase& Purchase) const
{
    const std::shared_ptr<const SWidget> KeepAlive = shared_from_this();
    OnApply.ExecuteIfBound(Purchase);
}

void SVertigyroCheckupMenu::Cancel() const
{
    const std::shared_ptr<const SWidget> KeepAlive = shared_from_this();
    OnCancel.ExecuteIfBound();
}

FReply SVertigyroCheckupMenu::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
    if (InKeyEvent.GetKey() == EKeys::Escape)
    {
        Cancel();
        return FReply::Handled();
    }
    return SLeafWidget::OnKeyDown(MyGeometry, InKeyEvent);
}

FVector2D SVertigyroCheckupMenu::ComputeDesiredSize(float) const
{
    return FVector2D(0.0, 0.0);
}

int32 SVertigyroCheckupMenu::OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&,
                                     int32 LayerId, const FWidgetStyle&, bool) const
{
    return LayerId;
}
