/*
 * Derives child geometries from their parents and answers hit tests and bounds. Two results are
 * carried down side by side: position and scale from layout alone, and a full transform that also
 * includes render transforms. Hit tests, render bounds and painting use the full one.
 */
#include "Slate/Layout/Geometry.h"

#include <algorithm>
#include <cmath>

FGeometry FGeometry::MakeRoot(const FVector2D& LocalSize, float LayoutScale)
{
    FGeometry Root;
    Root.Size = LocalSize;
    Root.Scale = LayoutScale;
    Root.AccumulatedRenderTransform = FSlateRenderTransform(LayoutScale, FVector2D::ZeroVector);
    return Root;
}

FGeometry FGeometry::MakeChild(const FVector2D& ChildOffset, const FVector2D& LocalSize, float ChildScale) const
{
    FGeometry Child;
    Child.Size = LocalSize;
    Child.Scale = Scale * ChildScale;
    // The offset is in parent units, so it takes the parent's scale and not ChildScale: a parent
    // at 100 with scale 2 puts offset 10 at 120.
    Child.AbsolutePosition = AbsolutePosition + ChildOffset * static_cast<double>(Scale);
    // Concatenate applies its argument first: child to parent, then parent to window. Swapping the
    // two would scale the offset wrongly.
    Child.AccumulatedRenderTransform =
        AccumulatedRenderTransform.Concatenate(FSlateRenderTransform(ChildScale, ChildOffset));
    return Child;
}

FGeometry FGeometry::MakeChild(const FVector2D& ChildOffset, const FVector2D& LocalSize, float ChildScale,
                               const FSlateRenderTransform& RenderTransform, const FVector2D& Pivot) const
{
    FGeometry Child = MakeChild(ChildOffset, LocalSize, ChildScale);
    const FVector2D PivotLocal = LocalSize * Pivot;
    // Around the pivot: move it to the origin, transform, move back.
    const FSlateRenderTransform AroundPivot =
        FSlateRenderTransform(PivotLocal).Concatenate(RenderTransform).Concatenate(FSlateRenderTransform(-PivotLocal));
    // Only the accumulated transform changes; AbsolutePosition and Scale stay as layout set them.
    Child.AccumulatedRenderTransform = Child.AccumulatedRenderTransform.Concatenate(AroundPivot);
    return Child;
}

bool FGeometry::IsUnderLocation(const FVector2D& AbsolutePoint) const
{
    const FVector2D Local = AbsoluteToLocal(AbsolutePoint);
    // The right and bottom edges are excluded, so neighbours sharing an edge do not both claim a
    // point, and a zero-sized geometry is never hit.
    return Local.X >= 0.0 && Local.Y >= 0.0 && Local.X < Size.X && Local.Y < Size.Y;
}

FSlateRect FGeometry::GetRenderBoundingRect() const
{
    // All four corners are needed, because under rotation any of them may be the outermost.
    const FVector2D Corners[4] = {LocalToAbsolute({0.0, 0.0}), LocalToAbsolute({Size.X, 0.0}),
                                  LocalToAbsolute({0.0, Size.Y}), LocalToAbsolute(Size)};
    double Left = Corners[0].X, Right = Corners[0].X, Top = Corners[0].Y, Bottom = Corners[0].Y;
    for (const FVector2D& Corner : Corners)
    {
        Left = std::min(Left, Corner.X);
        Right = std::max(Right, Corner.X);
        Top = std::min(Top, Corner.Y);
        Bottom = std::max(Bottom, Corner.Y);
    }
    return FSlateRect(static_cast<float>(Left), static_cast<float>(Top), static_cast<float>(Right),
                      static_cast<float>(Bottom));
}

FPaintGeometry FGeometry::ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize,
                                          float LocalScale) const
{
    // The draw scale follows layout only: Scale 2 with LocalScale 0.5 gives 1, whatever the render
    // transform does.
    return FPaintGeometry{AccumulatedRenderTransform.Concatenate(FSlateRenderTransform(LocalScale, LocalOffset)),
                          LocalSize, Scale * LocalScale};
}

bool FGeometry::IsFinite() const
{
    return std::isfinite(Size.X) && std::isfinite(Size.Y) && std::isfinite(Scale) &&
           AccumulatedRenderTransform.IsFinite();
}
