/*
 * Places content inside an allotted area by solving each axis on its own with the same arithmetic.
 */
#include "Slate/Layout/LayoutUtils.h"

#include <algorithm>

void AlignOnAxis(double Allotted, double Desired, double PaddingStart, double PaddingEnd, bool bFill, double Fraction,
                 double& OutOffset, double& OutSize)
{
    // Padding larger than the space gives 0, never a negative size.
    const double Available = std::max(0.0, Allotted - PaddingStart - PaddingEnd);
    OutSize = bFill ? Available : std::min(Desired, Available);
    // Fraction shares out the leftover: allotted 100, padding 10 and 20, desired 30 leaves 40, so
    // centring gives offset 30.
    OutOffset = PaddingStart + (Available - OutSize) * Fraction;
}

FAlignedChild AlignChild(const FVector2D& AllottedSize, const FVector2D& DesiredSize, const FMargin& Padding,
                         EHorizontalAlignment HAlign, EVerticalAlignment VAlign)
{
    FAlignedChild Result;
    // Fill also gets 0, which has no effect as it leaves nothing over.
    const double HFraction = HAlign == HAlign_Center ? 0.5 : (HAlign == HAlign_Right ? 1.0 : 0.0);
    const double VFraction = VAlign == VAlign_Center ? 0.5 : (VAlign == VAlign_Bottom ? 1.0 : 0.0);
    AlignOnAxis(AllottedSize.X, DesiredSize.X, Padding.Left, Padding.Right, HAlign == HAlign_Fill, HFraction,
                Result.Offset.X, Result.Size.X);
    AlignOnAxis(AllottedSize.Y, DesiredSize.Y, Padding.Top, Padding.Bottom, VAlign == VAlign_Fill, VFraction,
                Result.Offset.Y, Result.Size.Y);
    return Result;
}
