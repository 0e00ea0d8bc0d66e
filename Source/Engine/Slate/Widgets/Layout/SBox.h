/*
 * Declares a single-child container with six optional size limits, three for each axis. They
 * influence only the desired size, since the class overrides no arrangement: the parent may still
 * allot another size.
 */
#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

#include <optional>

// One child with size overrides: fixed width or height, or minimum and maximum desired sizes.
class SBox : public SCompoundWidget
{
public:
    // No limit has a default here, so a box built without any of them keeps the base class's
    // desired size.
    SLATE_BEGIN_ARGS(SBox) : _HAlign(HAlign_Fill), _VAlign(VAlign_Fill) {}
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_ATTRIBUTE(std::optional<float>, WidthOverride)
    SLATE_ATTRIBUTE(std::optional<float>, HeightOverride)
    SLATE_ATTRIBUTE(std::optional<float>, MinDesiredWidth)
    SLATE_ATTRIBUTE(std::optional<float>, MinDesiredHeight)
    SLATE_ATTRIBUTE(std::optional<float>, MaxDesiredWidth)
    SLATE_ATTRIBUTE(std::optional<float>, MaxDesiredHeight)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    // The value has two layers: the attribute may be bound, and the optional it yields may be
    // empty. A binding can therefore switch the override on and off at run time by returning a
    // number or nothing.
    void SetWidthOverride(TAttribute<std::optional<float>> In) { WidthOverride = std::move(In); }
    void SetHeightOverride(TAttribute<std::optional<float>> In) { HeightOverride = std::move(In); }
    void SetPadding(TAttribute<FMargin> In) { ChildSlot.SlotPadding = std::move(In); }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

private:
    TAttribute<std::optional<float>> WidthOverride;
    TAttribute<std::optional<float>> HeightOverride;
    TAttribute<std::optional<float>> MinDesiredWidth;
    TAttribute<std::optional<float>> MinDesiredHeight;
    TAttribute<std::optional<float>> MaxDesiredWidth;
    TAttribute<std::optional<float>> MaxDesiredHeight;
};
