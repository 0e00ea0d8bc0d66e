/*
 * Builds, combines and inverts 2-D affine transforms. The matrix is applied to a point first and
 * the translation added after, and both Concatenate and Inverse depend on that order.
 */
#include "Slate/Layout/SlateRenderTransform.h"

#include <cmath>
#include <numbers>

FSlateRenderTransform FSlateRenderTransform::MakeRotation(double AngleDegrees)
{
    const double Radians = AngleDegrees * std::numbers::pi / 180.0;
    const double Cos = std::cos(Radians);
    const double Sin = std::sin(Radians);
    // With Y pointing down this turns clockwise: 90 degrees sends (1, 0) to (0, 1), from right to
    // down.
    return {Cos, -Sin, Sin, Cos, {}};
}

FSlateRenderTransform FSlateRenderTransform::Concatenate(const FSlateRenderTransform& Inner) const
{
    FSlateRenderTransform Result;
    Result.M00 = M00 * Inner.M00 + M01 * Inner.M10;
    Result.M01 = M00 * Inner.M01 + M01 * Inner.M11;
    Result.M10 = M10 * Inner.M00 + M11 * Inner.M10;
    Result.M11 = M10 * Inner.M01 + M11 * Inner.M11;
    // Inner's offset is a point in this transform's input space, so it takes both the matrix and
    // the translation.
    Result.Translation = TransformPoint(Inner.Translation);
    return Result;
}

FSlateRenderTransform FSlateRenderTransform::Inverse() const
{
    const double Determinant = M00 * M11 - M01 * M10;
    if (Determinant == 0.0 || !std::isfinite(Determinant))
    {
        return FSlateRenderTransform();
    }
    const double InvDet = 1.0 / Determinant;
    FSlateRenderTransform Result(M11 * InvDet, -M01 * InvDet, -M10 * InvDet, M00 * InvDet, {});
    // The offset is undone after the matrix is inverted: scale 2 with offset (10, 0) becomes scale
    // 0.5 with offset (-5, 0).
    Result.Translation = -Result.TransformVector(Translation);
    return Result;
}

bool FSlateRenderTransform::IsInvertible() const
{
    const double Determinant = M00 * M11 - M01 * M10;
    // Stricter than the test in Inverse, as a non-finite translation fails here too.
    return Determinant != 0.0 && std::isfinite(Determinant) && IsFinite();
}

double FSlateRenderTransform::GetScaleX() const
{
    return std::sqrt(M00 * M00 + M10 * M10);
}

bool FSlateRenderTransform::IsFinite() const
{
    return std::isfinite(M00) && std::isfinite(M01) && std::isfinite(M10) && std::isfinite(M11) &&
           std::isfinite(Translation.X) && std::isfinite(Translation.Y);
}
