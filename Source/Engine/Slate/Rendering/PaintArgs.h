#pragma once

#include "Core/Math/Color.h"

// What a paint pass passes down besides geometry: the time, for widgets that tick while painted.
struct FPaintArgs
{
    double CurrentTime = 0.0;
    float DeltaTime = 0.0f;
};

// The colour and opacity inherited down the tree, and the foreground colour text takes.
struct FWidgetStyle
{
    FLinearColor ColorAndOpacityTint = FLinearColor::White;
    FLinearColor ForegroundColor = FLinearColor::White;

    const FLinearColor& GetColorAndOpacityTint() const { return ColorAndOpacityTint; }
    const FLinearColor& GetForegroundColor() const { return ForegroundColor; }
    FWidgetStyle& BlendColorAndOpacityTint(const FLinearColor& Tint)
    {
        ColorAndOpacityTint = FLinearColor(ColorAndOpacityTint.R * Tint.R, ColorAndOpacityTint.G * Tint.G,
                                           ColorAndOpacityTint.B * Tint.B, ColorAndOpacityTint.A * Tint.A);
        return *this;
    }
    FWidgetStyle& BlendOpacity(float Opacity)
    {
        ColorAndOpacityTint.A *= Opacity;
        return *this;
    }
    FWidgetStyle& SetForegroundColor(const FLinearColor& Color)
    {
        ForegroundColor = Color;
        return *this;
    }
};
