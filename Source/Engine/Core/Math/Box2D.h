/*
 * Keeps a 2D rectangle as two corners plus a validity flag, and offers growth, measuring,
 * containment and overlap on it. The flag matters while growing and is stored by the archive
 * operator; the geometric queries work straight from the corners. Results built from two corners
 * come out valid, whatever the source box was.
 */
#pragma once

#include "Core/Math/Vector2D.h"
#include "Core/Serialization/Archive.h"

#include <string>

// An axis-aligned rectangle. A default box is empty (not valid); adding a point makes it valid.
struct FBox2D
{
    FVector2D Min = FVector2D::ZeroVector;
    FVector2D Max = FVector2D::ZeroVector;
    bool bIsValid = false;

    constexpr FBox2D() = default;
    explicit constexpr FBox2D(EForceInit) {}
    constexpr FBox2D(const FVector2D& InMin, const FVector2D& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}

    FBox2D& operator+=(const FVector2D& Other)
    {
        if (bIsValid)
        {
            Min = FVector2D::Min(Min, Other);
            Max = FVector2D::Max(Max, Other);
        }
        else
        {
            // An empty box takes the point as both corners, so the zero defaults do not count as
            // part of the area.
            Min = Other;
            Max = Other;
            bIsValid = true;
        }
        return *this;
    }
    FBox2D operator+(const FVector2D& Other) const { return FBox2D(*this) += Other; }
    FBox2D& operator+=(const FBox2D& Other)
    {
        if (bIsValid && Other.bIsValid)
        {
            Min = FVector2D::Min(Min, Other.Min);
            Max = FVector2D::Max(Max, Other.Max);
        }
        else if (Other.bIsValid)
        {
            *this = Other;
        }
        // An empty Other falls through both branches and leaves this box as it was.
        return *this;
    }
    FBox2D operator+(const FBox2D& Other) const { return FBox2D(*this) += Other; }
    // Only the corners are compared, so an empty default box equals a valid box whose two corners
    // are both zero.
    bool operator==(const FBox2D& Other) const { return Min == Other.Min && Max == Other.Max; }
    bool operator!=(const FBox2D& Other) const { return !(*this == Other); }
    void Init() { *this = FBox2D(); }

    // A negative W shrinks the box, and nothing stops Min from passing Max when it shrinks by more
    // than the half size.
    FBox2D ExpandBy(double W) const { return {Min - FVector2D(W), Max + FVector2D(W)}; }
    FBox2D ExpandBy(const FVector2D& V) const { return {Min - V, Max + V}; }
    FBox2D ShiftBy(const FVector2D& Offset) const { return {Min + Offset, Max + Offset}; }

    FVector2D GetCenter() const { return (Min + Max) * 0.5; }
    FVector2D GetExtent() const { return (Max - Min) * 0.5; }
    FVector2D GetSize() const { return Max - Min; }
    double GetArea() const { return (Max.X - Min.X) * (Max.Y - Min.Y); }
    void GetCenterAndExtents(FVector2D& Center, FVector2D& Extents) const
    {
        Extents = GetExtent();
        Center = Min + Extents;
    }
    FVector2D GetClosestPointTo(const FVector2D& Point) const
    {
        // A point already inside is returned unchanged, which makes the squared distance below
        // come out as 0.
        return {FMath::Clamp(Point.X, Min.X, Max.X), FMath::Clamp(Point.Y, Min.Y, Max.Y)};
    }
    double ComputeSquaredDistanceToPoint(const FVector2D& Point) const
    {
        return FVector2D::DistSquared(Point, GetClosestPointTo(Point));
    }

    // Strictly inside.
    bool IsInside(const FVector2D& In) const { return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y; }
    bool IsInsideOrOn(const FVector2D& In) const
    {
        return In.X >= Min.X && In.X <= Max.X && In.Y >= Min.Y && In.Y <= Max.Y;
    }
    // Both corners must be strictly inside, so a box is not inside itself.
    bool IsInside(const FBox2D& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
    // Touching edges count as intersecting.
    bool Intersect(const FBox2D& Other) const
    {
        // Two boxes are apart when one ends before the other begins on some axis; the negation
        // leaves the overlapping and touching cases.
        return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y);
    }
    FBox2D Overlap(const FBox2D& Other) const
    {
        if (!Intersect(Other))
        {
            return FBox2D();
        }
        return {FVector2D::Max(Min, Other.Min), FVector2D::Min(Max, Other.Max)};
    }

    std::string ToString() const;
};

inline FArchive& operator<<(FArchive& Ar, FBox2D& Box)
{
    // The order Min, Max, bIsValid is the serialised layout, so changing it breaks data already
    // written.
    return Ar << Box.Min << Box.Max << Box.bIsValid;
}
