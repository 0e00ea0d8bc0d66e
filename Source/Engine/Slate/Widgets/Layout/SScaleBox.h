#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

// Scales its one child to the space it is given: to fit (whole child visible), to fill (the space
// covered), stretched to the space (Fill), by a fixed user scale, or not at all; DownOnly never
// enlarges, UpOnly never shrinks.
class SScaleBox : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SScaleBox)
        : _HAlign(HAlign_Center), _VAlign(VAlign_Center), _Stretch(EStretch::ScaleToFit),
          _StretchDirection(EStretchDirection::Both), _UserSpecifiedScale(1.0f)
    {
    }
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(EStretch::Type, Stretch)
    SLATE_ATTRIBUTE(EStretchDirection::Type, StretchDirection)
    SLATE_ATTRIBUTE(float, UserSpecifiedScale)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    void SetStretch(EStretch::Type In) { Stretch = In; }
    void SetStretchDirection(EStretchDirection::Type In) { StretchDirection = In; }
    // The scale the child was last arranged at.
    float GetLastScale() const { return LastScale; }

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
    TAttribute<EStretch::Type> Stretch;
    TAttribute<EStretchDirection::Type> StretchDirection;
    TAttribute<float> UserSpecifiedScale;
    mutable float LastScale = 1.0f;
};
