#pragma once

#include "Slate/Layout/Margin.h"
#include "Slate/Types/SlateEnums.h"

// Where content of DesiredSize goes in AllottedSize after Padding, by alignment: offset and size.
struct FAlignedChild
{
    FVector2D Offset;
    FVector2D Size;
};

FAlignedChild AlignChild(const FVector2D& AllottedSize, const FVector2D& DesiredSize, const FMargin& Padding,
                         EHorizontalAlignment HAlign, EVerticalAlignment VAlign);
// One axis of the same.
void AlignOnAxis(double Allotted, double Desired, double PaddingStart, double PaddingEnd, bool bFill, double Fraction,
                 double& OutOffset, double& OutSize);
