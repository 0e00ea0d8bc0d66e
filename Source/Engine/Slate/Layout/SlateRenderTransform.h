#pragma once

#include "Core/Math/Vector2D.h"

// A 2-D affine transform: a 2 x 2 matrix then a translation. Widgets' render transforms and the
// accumulated local-to-window transforms of geometries are both of this kind; layout itself only
// ever scales and offsets.
struct FSlateRenderTransform
{
    double M00 = 1.0;
    double M01 = 0.0;
    double M10 = 0.0;
    double M11 = 1.0;
    FVector2D Translation;

    constexpr FSlateRenderTransform() = default;
    constexpr explicit FSlateRenderTransform(const FVector2D& InTranslation) : Translation(InTranslation) {}
    constexpr FSlateRenderTransform(double UniformScale, const FVector2D& InTranslation)
        : M00(UniformScale), M11(UniformScale), Translation(InTranslation)
    {
    }
    constexpr FSlateRenderTransform(double In00, double In01, double In10, double In11, const FVector2D& InTranslation)
        : M00(In00), M01(In01), M10(In10), M11(In11), Translation(InTranslation)
    {
    }

    static FSlateRenderTransform MakeScale(double ScaleX, double ScaleY) { return {ScaleX, 0.0, 0.0, ScaleY, {}}; }
    // Degrees, clockwise on screen (Y points down).
    static FSlateRenderTransform MakeRotation(double AngleDegrees);
    static FSlateRenderTransform MakeShear(const FVector2D& Shear) { return {1.0, Shear.X, Shear.Y, 1.0, {}}; }

    FVector2D TransformPoint(const FVector2D& Point) const
    {
        return FVector2D(M00 * Point.X + M01 * Point.Y, M10 * Point.X + M11 * Point.Y) + Translation;
    }
    FVector2D TransformVector(const FVector2D& Vector) const
    {
        return FVector2D(M00 * Vector.X + M01 * Vector.Y, M10 * Vector.X + M11 * Vector.Y);
    }
    // This after Inner: Concatenate(Inner)(p) = this(Inner(p)).
    FSlateRenderTransform Concatenate(const FSlateRenderTransform& Inner) const;
    // The identity when the transform cannot be inverted; ask IsInvertible first where that matters.
    FSlateRenderTransform Inverse() const;
    bool IsInvertible() const;
    bool IsIdentity() const
    {
        return M00 == 1.0 && M01 == 0.0 && M10 == 0.0 && M11 == 1.0 && Translation.X == 0.0 && Translation.Y == 0.0;
    }
    // True when only scale and translation are involved (axis-aligned results).
    bool IsAxisAligned() const { return M01 == 0.0 && M10 == 0.0; }
    // The length a unit along X becomes: the scale text is drawn at.
    double GetScaleX() const;
    bool IsFinite() const;
    bool operator==(const FSlateRenderTransform& Other) const
    {
        return M00 == Other.M00 && M01 == Other.M01 && M10 == Other.M10 && M11 == Other.M11 &&
               Translation.X == Other.Translation.X && Translation.Y == Other.Translation.Y;
    }
};
