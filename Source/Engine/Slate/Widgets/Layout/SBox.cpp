/*
 * Adjusts the size that a single-child container asks of its parent. Construct stores the optional
 * limits, and ComputeDesiredSize applies them to the base class's result, each axis on its own.
 */
#include "Slate/Widgets/Layout/SBox.h"

#include <algorithm>

void SBox::Construct(const FArguments& InArgs)
{
    WidthOverride = InArgs._WidthOverride;
    HeightOverride = InArgs._HeightOverride;
    MinDesiredWidth = InArgs._MinDesiredWidth;
    MinDesiredHeight = InArgs._MinDesiredHeight;
    MaxDesiredWidth = InArgs._MaxDesiredWidth;
    MaxDesiredHeight = InArgs._MaxDesiredHeight;
    ChildSlot.HAlignment = InArgs._HAlign;
    ChildSlot.VAlignment = InArgs._VAlign;
    ChildSlot.SlotPadding = InArgs._Padding;
    SetContent(InArgs._Content);
}

FVector2D SBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
    FVector2D Size = SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
    // The order decides conflicts: the maximum is applied after the minimum, and the override
    // last. A width of 50 with minimum 80 and maximum 60 becomes 80, then 60; an override of 200
    // would make it 200 regardless.
    const auto Apply = [](double& Value, const std::optional<float>& Min, const std::optional<float>& Max,
                          const std::optional<float>& Override)
    {
        if (Min)
        {
            Value = std::max(Value, static_cast<double>(*Min));
        }
        if (Max)
        {
            Value = std::min(Value, static_cast<double>(*Max));
        }
        if (Override)
        {
            Value = *Override;
        }
    };
    Apply(Size.X, MinDesiredWidth.Get(), MaxDesiredWidth.Get(), WidthOverride.Get());
    Apply(Size.Y, MinDesiredHeight.Get(), MaxDesiredHeight.Get(), HeightOverride.Get());
    return Size;
}
