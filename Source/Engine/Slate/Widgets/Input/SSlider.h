/*
 * Declares a slider widget whose value sits in an attribute, so it can be a stored number or a
 * binding evaluated on demand. Pointer and key handlers feed it, private helpers accept either a
 * pointer position or a plain number, and delegates report value changes and the start and end of
 * mouse capture. The range is held as plain floats without a setter, while value, step and colours
 * may be bound.
 */
#pragma once

#include "Slate/Styling/SlateTypes.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SLeafWidget.h"

// A bar with a thumb for a value between MinValue and MaxValue: dragged with the mouse (captured
// while held), stepped by the arrow keys along its orientation.
class SSlider : public SLeafWidget
{
public:
    // The default step does not follow the range: 0.01 is a hundredth of the default 0 to 1, but
    // only a ten-thousandth of 0 to 100, so a wider range usually needs its own StepSize.
    SLATE_BEGIN_ARGS(SSlider)
        : _Style(nullptr), _Orientation(Orient_Horizontal), _Value(0.0f), _MinValue(0.0f), _MaxValue(1.0f),
          _StepSize(0.01f), _IsFocusable(true)
    {
    }
    SLATE_STYLE_ARGUMENT(FSliderStyle, Style)
    SLATE_ARGUMENT(EOrientation, Orientation)
    SLATE_ATTRIBUTE(float, Value)
    SLATE_ARGUMENT(float, MinValue)
    SLATE_ARGUMENT(float, MaxValue)
    SLATE_ATTRIBUTE(float, StepSize)
    SLATE_ARGUMENT(bool, IsFocusable)
    SLATE_ATTRIBUTE(FSlateColor, SliderBarColor)
    SLATE_ATTRIBUTE(FSlateColor, SliderHandleColor)
    SLATE_EVENT(FOnFloatValueChanged, OnValueChanged)
    SLATE_EVENT(FSimpleDelegate, OnMouseCaptureBegin)
    SLATE_EVENT(FSimpleDelegate, OnMouseCaptureEnd)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    // Evaluates the attribute on each call and does not clamp, so a bound value outside the range
    // is returned as it is.
    float GetValue() const { return ValueAttribute.Get(); }
    // Clamped to the range; tells OnValueChanged when it moves.
    void SetValue(float InValue);
    float GetNormalizedValue() const;
    bool SupportsKeyboardFocus() const override { return bIsFocusable; }
    bool IsInteractable() const override { return IsEnabled(); }

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    // Capture can end without a button release, so this is handled apart from OnMouseButtonUp.
    void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    void CommitFromPosition(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition);
    void SetValueDirect(float InValue);
    // A raw pointer that the slider does not own: the style must outlive the widget.
    const FSliderStyle* Style = nullptr;
    EOrientation Orientation = Orient_Horizontal;
    TAttribute<float> ValueAttribute;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    TAttribute<float> StepSize;
    TAttribute<FSlateColor> BarColor;
    TAttribute<FSlateColor> HandleColor;
    FOnFloatValueChanged OnValueChanged;
    FSimpleDelegate OnMouseCaptureBegin;
    FSimpleDelegate OnMouseCaptureEnd;
    bool bIsFocusable = true;
    bool bDragging = false;
};
