#pragma once

#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"

#include <string>
#include <vector>

// An axis-aligned box. A default box is empty (not valid); adding a point makes it valid.
struct FBox
{
    FVector Min = FVector::ZeroVector;
    FVector Max = FVector::ZeroVector;
    bool bIsValid = false;

    constexpr FBox() = default;
    explicit constexpr FBox(EForceInit) {}
    explicit FBox(const std::vector<FVector>& Points) : FBox(Points.data(), static_cast<int32>(Points.size())) {}
    constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}
    // The smallest box holding Count points (not valid when Count is 0).
    FBox(const FVector* Points, int32 Count);
    static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return {Origin - Extent, Origin + Extent}; }

    FBox& operator+=(const FVector& Other);
    FBox operator+(const FVector& Other) const { return FBox(*this) += Other; }
    FBox& operator+=(const FBox& Other);
    FBox operator+(const FBox& Other) const { return FBox(*this) += Other; }
    bool operator==(const FBox& Other) const { return Min == Other.Min && Max == Other.Max; }
    bool operator!=(const FBox& Other) const { return !(*this == Other); }
    bool Equals(const FBox& Other, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return Min.Equals(Other.Min, Tolerance) && Max.Equals(Other.Max, Tolerance);
    }
    void Init() { *this = FBox(); }

    // These return a valid box, as a box built from two corners is.
    FBox ExpandBy(double W) const { return {Min - FVector(W), Max + FVector(W)}; }
    FBox ExpandBy(const FVector& V) const { return {Min - V, Max + V}; }
    FBox ExpandBy(const FVector& Neg, const FVector& Pos) const { return {Min - Neg, Max + Pos}; }
    FBox ShiftBy(const FVector& Offset) const { return {Min + Offset, Max + Offset}; }
    FBox MoveTo(const FVector& Destination) const
    {
        const FVector Offset = Destination - GetCenter();
        return {Min + Offset, Max + Offset};
    }

    FVector GetCenter() const { return (Min + Max) * 0.5; }
    FVector GetExtent() const { return (Max - Min) * 0.5; }
    FVector GetSize() const { return Max - Min; }
    double GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }
    void GetCenterAndExtents(FVector& Center, FVector& Extents) const
    {
        Extents = GetExtent();
        Center = Min + Extents;
    }
    FVector GetClosestPointTo(const FVector& Point) const;
    double ComputeSquaredDistanceToPoint(const FVector& Point) const;

    // Strictly inside (points on a face are outside).
    bool IsInside(const FVector& In) const
    {
        return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y && In.Z > Min.Z && In.Z < Max.Z;
    }
    bool IsInsideOrOn(const FVector& In) const
    {
        return In.X >= Min.X && In.X <= Max.X && In.Y >= Min.Y && In.Y <= Max.Y && In.Z >= Min.Z && In.Z <= Max.Z;
    }
    bool IsInside(const FBox& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
    bool IsInsideXY(const FVector& In) const { return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y; }
    // Touching faces count as intersecting.
    bool Intersect(const FBox& Other) const;
    bool IntersectXY(const FBox& Other) const;
    // The common part; an empty box when they do not intersect.
    FBox Overlap(const FBox& Other) const;

    // The axis-aligned box around this box after the transform.
    FBox TransformBy(const FMatrix& M) const;
    FBox TransformBy(const FTransform& M) const;

    // "IsValid=%s, Min=(%s), Max=(%s)"
    std::string ToString() const;
};

inline FArchive& operator<<(FArchive& Ar, FBox& Box)
{
    return Ar << Box.Min << Box.Max << Box.bIsValid;
}
