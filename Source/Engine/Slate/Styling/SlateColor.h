#pragma once

#include "Core/Math/Color.h"

// A colour a widget draws with: a fixed linear colour, or the foreground colour it inherits.
struct FSlateColor
{
    FSlateColor() = default;
    FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor) {}

    static FSlateColor UseForeground()
    {
        FSlateColor Color;
        Color.bUseForeground = true;
        return Color;
    }

    const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }
    bool IsColorSpecified() const { return !bUseForeground; }
    FLinearColor GetColor(const FLinearColor& InheritedForeground) const
    {
        return bUseForeground ? InheritedForeground : SpecifiedColor;
    }

private:
    FLinearColor SpecifiedColor = FLinearColor::White;
    bool bUseForeground = false;
};
