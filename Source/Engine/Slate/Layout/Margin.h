/*
 * A plain value type with four side sizes: the constructors fill the sides from one, two or four
 * numbers, and the operators return a new margin without changing their operands.
 */
#pragma once

#include "Core/Math/Vector2D.h"

// Space around a slot's content or inside a brush, in Slate units (left, top, right, bottom).
struct FMargin
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    constexpr FMargin() = default;
    // Not explicit, so a bare float converts to a margin equal on all four sides.
    constexpr FMargin(float Uniform) : Left(Uniform), Top(Uniform), Right(Uniform), Bottom(Uniform) {}
    constexpr FMargin(float Horizontal, float Vertical)
        : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical)
    {
    }
    constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom)
        : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
    {
    }

    // What the margin adds to the content, both sides together: FMargin(4, 2) gives (8, 4).
    FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }
    FMargin operator*(float Scale) const { return FMargin(Left * Scale, Top * Scale, Right * Scale, Bottom * Scale); }
    FMargin operator+(const FMargin& Other) const
    {
        return FMargin(Left + Other.Left, Top + Other.Top, Right + Other.Right, Bottom + Other.Bottom);
    }
    bool operator==(const FMargin& Other) const = default;
};
