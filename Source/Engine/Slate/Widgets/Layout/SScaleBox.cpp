/*
 * Shows one child at its desired size under a computed scale, instead of laying it out again at
 * another size. Arranging derives a ratio for each axis, picks one by the stretch mode, limits it
 * by the stretch direction, and positions the scaled result by the slot's alignment. The scale
 * used is kept in LastScale at each arrange that has a child.
 */
#include "Slate/Widgets/Layout/SScaleBox.h"

#include "Slate/Layout/LayoutUtils.h"

#include <algorithm>

void SScaleBox::Construct(const FArguments& InArgs)
{
    Stretch = InArgs._Stretch;
    StretchDirection = InArgs._StretchDirection;
    UserSpecifiedScale = InArgs._UserSpecifiedScale;
    ChildSlot.HAlignment = InArgs._HAlign;
    ChildSlot.VAlignment = InArgs._VAlign;
    SetContent(InArgs._Content);
}

FVector2D SScaleBox::ComputeDesiredSize(float) const
{
    const FVector2D Child = ChildSlot.Widget ? ChildSlot.Widget->GetDesiredSize() : FVector2D::ZeroVector;
    // Only a user-specified scale is known before space is allotted; the fitting modes depend on
    // the allotted size, so they report the unscaled child.
    return Stretch.Get() == EStretch::UserSpecified ? Child * static_cast<double>(UserSpecifiedScale.Get()) : Child;
}

void SScaleBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    if (!ChildSlot.Widget)
    {
        return;
    }
    const FVector2D Allotted = AllottedGeometry.GetLocalSize();
    const FVector2D Desired = ChildSlot.Widget->GetDesiredSize();
    const EStretch::Type Mode = Stretch.Get();
    // Fill is the one mode that resizes the child rather than scaling it, so it leaves before the
    // ratios and ignores the stretch direction.
    if (Mode == EStretch::Fill)
    {
        LastScale = 1.0f;
        ArrangedChildren.AddWidget(AllottedGeometry, ChildSlot.Widget, FVector2D::ZeroVector, Allotted);
        return;
    }
    double Scale = 1.0;
    // A child without extent on an axis gets a ratio of 1, which avoids a division by zero.
    const double ScaleX = Desired.X > 0.0 ? Allotted.X / Desired.X : 1.0;
    const double ScaleY = Desired.Y > 0.0 ? Allotted.Y / Desired.Y : 1.0;
    // A 100x100 child in 200x100 has ratios 2 and 1: ScaleToFit takes 1 and stays inside,
    // ScaleToFill takes 2 and covers the area.
    switch (Mode)
    {
    case EStretch::ScaleToFit:
        Scale = std::min(ScaleX, ScaleY);
        break;
    case EStretch::ScaleToFitX:
        Scale = ScaleX;
        break;
    case EStretch::ScaleToFitY:
        Scale = ScaleY;
        break;
    case EStretch::ScaleToFill:
        Scale = std::max(ScaleX, ScaleY);
        break;
    case EStretch::UserSpecified:
        Scale = UserSpecifiedScale.Get();
        break;
    default:
        Scale = 1.0;
        break;
    }
    if (StretchDirection.Get() == EStretchDirection::DownOnly)
    {
        Scale = std::min(Scale, 1.0);
    }
    else if (StretchDirection.Get() == EStretchDirection::UpOnly)
    {
        Scale = std::max(Scale, 1.0);
    }
    LastScale = static_cast<float>(Scale);
    const FVector2D Scaled = Desired * Scale;
    // Fill alignment is treated as centre, since the size is already settled by the scale.
    const double HFraction = ChildSlot.HAlignment == HAlign_Center || ChildSlot.HAlignment == HAlign_Fill
                                 ? 0.5
                                 : (ChildSlot.HAlignment == HAlign_Right ? 1.0 : 0.0);
    const double VFraction = ChildSlot.VAlignment == VAlign_Center || ChildSlot.VAlignment == VAlign_Fill
                                 ? 0.5
                                 : (ChildSlot.VAlignment == VAlign_Bottom ? 1.0 : 0.0);
    // The offset turns negative when the scaled child is larger than the area: 200 high in 100,
    // centred, gives -50, so it overflows equally on both sides.
    const FVector2D Offset((Allotted.X - Scaled.X) * HFraction, (Allotted.Y - Scaled.Y) * VFraction);
    // The size passed is the unscaled one, with the scale given separately; passing Scaled here
    // would apply the factor twice.
    ArrangedChildren.AddWidget(AllottedGeometry, ChildSlot.Widget, Offset, Desired, static_cast<float>(Scale));
}
