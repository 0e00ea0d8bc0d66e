#pragma once

#include "Core/Math/Vector2D.h"
#include "Slate/Layout/SlateRect.h"
#include "Slate/Layout/SlateRenderTransform.h"

// Where a widget drew: its local size, the layout scale and window position it was arranged at,
// and the transform from its local space to window pixels including every render transform
// above it (paint space).
struct FPaintGeometry
{
    FSlateRenderTransform Transform;
    FVector2D LocalSize;
    // The layout scale: text is rasterised at this many pixels per Slate unit.
    float DrawScale = 1.0f;
};

struct FGeometry
{
    FVector2D Size;
    float Scale = 1.0f;
    // Window position of the local origin through layout alone.
    FVector2D AbsolutePosition;
    // Local to window pixels, render transforms included.
    FSlateRenderTransform AccumulatedRenderTransform;

    static FGeometry MakeRoot(const FVector2D& LocalSize, float LayoutScale);

    // A child arranged at ChildOffset (local units of this geometry) with its own local size and a
    // further layout scale; no render transform.
    FGeometry MakeChild(const FVector2D& ChildOffset, const FVector2D& LocalSize, float ChildScale = 1.0f) const;
    // The same with a render transform applied around Pivot (a fraction of LocalSize).
    FGeometry MakeChild(const FVector2D& ChildOffset, const FVector2D& LocalSize, float ChildScale,
                        const FSlateRenderTransform& RenderTransform, const FVector2D& Pivot) const;

    const FVector2D& GetLocalSize() const { return Size; }
    FVector2D GetAbsoluteSize() const { return Size * static_cast<double>(Scale); }
    const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
    FVector2D LocalToAbsolute(const FVector2D& LocalPoint) const
    {
        return AccumulatedRenderTransform.TransformPoint(LocalPoint);
    }
    FVector2D AbsoluteToLocal(const FVector2D& AbsolutePoint) const
    {
        return AccumulatedRenderTransform.Inverse().TransformPoint(AbsolutePoint);
    }
    bool IsUnderLocation(const FVector2D& AbsolutePoint) const;
    // The window-space bounds of the transformed corners.
    FSlateRect GetRenderBoundingRect() const;
    FSlateRect GetLayoutBoundingRect() const
    {
        const FVector2D AbsoluteSize = GetAbsoluteSize();
        return FSlateRect(static_cast<float>(AbsolutePosition.X), static_cast<float>(AbsolutePosition.Y),
                          static_cast<float>(AbsolutePosition.X + AbsoluteSize.X),
                          static_cast<float>(AbsolutePosition.Y + AbsoluteSize.Y));
    }

    FPaintGeometry ToPaintGeometry() const { return FPaintGeometry{AccumulatedRenderTransform, Size, Scale}; }
    // A part of this geometry: offset and size in local units, drawn at a further scale.
    FPaintGeometry ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize,
                                   float LocalScale = 1.0f) const;
    bool IsFinite() const;
};
