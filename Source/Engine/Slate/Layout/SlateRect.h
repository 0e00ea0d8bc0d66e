/*
 * Holds a rectangle by its four edges and answers the size, point and overlap questions clipping
 * asks. Edges are not sorted on construction: a right edge at or before the left simply counts as
 * empty.
 */
#pragma once

#include "Core/Math/Vector2D.h"

#include <algorithm>

// An axis-aligned rectangle in window space (pixels): clip and culling rectangles.
struct FSlateRect
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    constexpr FSlateRect() = default;
    constexpr FSlateRect(float InLeft, float InTop, float InRight, float InBottom)
        : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
    {
    }

    FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
    FVector2D GetSize() const { return FVector2D(Right - Left, Bottom - Top); }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool ContainsPoint(const FVector2D& Point) const
    {
        // Half-open: left and top edges are inside, right and bottom are not, so two rectangles
        // sharing an edge never both contain a point on it.
        return Point.X >= Left && Point.X < Right && Point.Y >= Top && Point.Y < Bottom;
    }
    FSlateRect IntersectionWith(const FSlateRect& Other) const
    {
        FSlateRect Result(std::max(Left, Other.Left), std::max(Top, Other.Top), std::min(Right, Other.Right),
                          std::min(Bottom, Other.Bottom));
        // Spans 0 to 10 and 20 to 30 give Left 20 and Right 10; collapsing both axes makes GetSize
        // zero instead of -10.
        if (Result.IsEmpty())
        {
            Result.Right = Result.Left;
            Result.Bottom = Result.Top;
        }
        return Result;
    }
    bool operator==(const FSlateRect& Other) const = default;
};
