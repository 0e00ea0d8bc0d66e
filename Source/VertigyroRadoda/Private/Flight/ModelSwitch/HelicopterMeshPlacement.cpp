/*
 * Derives attachment points and a collision capsule from mesh geometry alone. The rope anchor
 * comes from casting a vertical line through the body's triangles. The bracket and muzzle points
 * come from the vertices lying in a thin band at one face of the bounds. X is forward, Y sideways
 * and Z up. The functions share no state and leave their output point untouched when they return
 * false.
 */
#include "Flight/ModelSwitch/HelicopterMeshPlacement.h"

#include "Core/Math/MathUtility.h"
#include "OriginalData/Mesh/MeshTriangleBuffers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Lifts the rope's anchor just off the skin it crosses.
constexpr double RopeAnchorLiftCm = 0.99999998;
constexpr double BracketSideShare = 0.05;
constexpr double BracketSideMinCm = 0.25;
constexpr double BodyWidthBandMinCm = 8.0;
constexpr double BracketInsetCm = 2.0;
constexpr double MuzzleShare = 0.02;
constexpr double MuzzleMinCm = 0.25;

// One full index triple and valid bounds are the least the band searches below can work with.
bool HasTriangleAndBounds(const FMeshTriangleBuffers& Buffers)
{
    return Buffers.Triangles.size() >= 3 && Buffers.Bounds.bIsValid;
}

// Height at which the vertical through (0, 0) crosses the triangle, edges included.
bool CrossVertical(const FVector& A, const FVector& B, const FVector& C, double& OutZ)
{
    // Twice the signed area of the triangle seen from above. Near zero, the triangle is edge-on to
    // the vertical and the divisions below would blow up.
    const double Area = (B.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (B.Y - A.Y);
    if (std::abs(Area) < 1e-12)
    {
        return false;
    }
    // Barycentric weights of the origin in the triangle's ground plan.
    const double WeightA = (B.X * C.Y - C.X * B.Y) / Area;
    // Dividing by the signed area makes the weights positive inside for either winding. For A (-1,
    // -1, 0), B (2, -1, 3), C (-1, 2, 6) the area term is 9, each weight is 1/3 and the height is
    // 3.
    const double WeightB = (C.X * A.Y - A.X * C.Y) / Area;
    const double WeightC = 1.0 - WeightA - WeightB;
    // A slightly negative weight still counts, so rounding cannot open a gap along an edge shared
    // by two triangles.
    constexpr double Edge = -1e-9;
    if (WeightA < Edge || WeightB < Edge || WeightC < Edge)
    {
        return false;
    }
    OutZ = WeightA * A.Z + WeightB * B.Z + WeightC * C.Z;
    return true;
}
} // namespace

double FindRopeAnchorHeight(const FMeshTriangleBuffers& Body)
{
    const FBox& Bounds = Body.Bounds;
    const double Middle = (Bounds.Min.Z + Bounds.Max.Z) * 0.5;
    if (Body.Triangles.size() < 3)
    {
        return Middle;
    }
    // A centimetre of slack keeps crossings on a flat top or bottom from being lost to rounding.
    const double Bottom = Bounds.Min.Z - 1.0;
    const double Top = Bounds.Max.Z + 1.0;
    const std::size_t VertexCount = Body.Positions.size();
    double Lowest = std::numeric_limits<double>::infinity();
    // Index + 2 must be in range, so an incomplete last triple is ignored.
    for (std::size_t Index = 0; Index + 2 < Body.Triangles.size(); Index += 3)
    {
        const int32 IndexA = Body.Triangles[Index];
        const int32 IndexB = Body.Triangles[Index + 1];
        const int32 IndexC = Body.Triangles[Index + 2];
        // A triangle with an index outside the vertex list is skipped and the rest still count.
        if (IndexA < 0 || IndexB < 0 || IndexC < 0 || static_cast<std::size_t>(IndexA) >= VertexCount ||
            static_cast<std::size_t>(IndexB) >= VertexCount || static_cast<std::size_t>(IndexC) >= VertexCount)
        {
            continue;
        }
        double Z = 0.0;
        if (CrossVertical(Body.Positions[IndexA], Body.Positions[IndexB], Body.Positions[IndexC], Z) && Z >= Bottom &&
            Z <= Top)
        {
            Lowest = std::min(Lowest, Z);
        }
    }
    // Lowest stays infinite when no triangle was crossed.
    return std::isfinite(Lowest) ? Lowest + RopeAnchorLiftCm : Middle;
}

bool FindBracketRopePoint(const FMeshTriangleBuffers& Bracket, const FMeshTriangleBuffers& Body, FVector& OutPoint)
{
    if (!HasTriangleAndBounds(Bracket))
    {
        return false;
    }
    const FBox& Bounds = Bracket.Bounds;
    // The outer side is the one farther from the centre line. A tie goes to positive Y.
    const bool bPositiveSide = std::abs(Bounds.Max.Y) >= std::abs(Bounds.Min.Y);
    const double Side = bPositiveSide ? Bounds.Max.Y : Bounds.Min.Y;
    // The band is 5% of the bracket's width but at least 0.25 cm: 40 cm wide gives 2 cm, 2 cm wide
    // gives 0.25 cm.
    const double SideBand = std::max((Bounds.Max.Y - Bounds.Min.Y) * BracketSideShare, BracketSideMinCm);
    double SumX = 0.0;
    double LowestZ = std::numeric_limits<double>::infinity();
    int32 Count = 0;
    for (const FVector& Vertex : Bracket.Positions)
    {
        if (std::abs(Vertex.Y - Side) <= SideBand)
        {
            // X is averaged over the band while Z takes its lowest vertex, which puts the point
            // under the bracket.
            SumX += Vertex.X;
            LowestZ = std::min(LowestZ, Vertex.Z);
            ++Count;
        }
    }
    if (Count == 0)
    {
        return false;
    }
    const double Z = LowestZ;
    // Starts at the bracket's own side and can only grow, so a narrow body never pulls the point
    // inwards.
    double Width = std::abs(Side);
    if (Body.Bounds.bIsValid)
    {
        // Only body vertices within half the body's height of the rope point, or 8 cm if that is
        // more, can widen it.
        const double BodyBand = std::max((Body.Bounds.Max.Z - Body.Bounds.Min.Z) * 0.5, BodyWidthBandMinCm);
        for (const FVector& Vertex : Body.Positions)
        {
            if (std::abs(Vertex.Z - Z) <= BodyBand)
            {
                Width = std::max(Width, std::abs(Vertex.Y));
            }
        }
    }
    // A bracket side at 90 beside a body reaching 110 gives 108, or -108 on the negative side.
    const double Y = (Width - BracketInsetCm) * (bPositiveSide ? 1.0 : -1.0);
    OutPoint = FVector(SumX / Count, Y, Z);
    return true;
}

bool FindCannonMuzzlePoint(const FMeshTriangleBuffers& Cannon, FVector& OutPoint)
{
    if (!HasTriangleAndBounds(Cannon))
    {
        return false;
    }
    const FBox& Bounds = Cannon.Bounds;
    // A 100 cm cannon averages the vertices in its front 2 cm, and a 10 cm one those in its front
    // 0.25 cm.
    const double Band = std::max((Bounds.Max.X - Bounds.Min.X) * MuzzleShare, MuzzleMinCm);
    double SumY = 0.0;
    double SumZ = 0.0;
    int32 Count = 0;
    for (const FVector& Vertex : Cannon.Positions)
    {
        if (Vertex.X >= Bounds.Max.X - Band)
        {
            SumY += Vertex.Y;
            SumZ += Vertex.Z;
            ++Count;
        }
    }
    if (Count == 0)
    {
        return false;
    }
    // X is the foremost bound itself, not the band's average, so the point does not sink back into
    // the barrel.
    OutPoint = FVector(Bounds.Max.X, SumY / Count, SumZ / Count);
    return true;
}

FAirframeCapsule FitAirframeCapsule(const FBox& ModelBounds, float MinHalfHeightCm, float MinRadiusCm)
{
    FAirframeCapsule Capsule;
    Capsule.HalfHeightCm =
        FMath::Max(static_cast<float>((ModelBounds.Max.Z - ModelBounds.Min.Z) * 0.5), MinHalfHeightCm);
    // The radius comes from the width across Y; length along X plays no part. It is capped at the
    // half height first, so the minimum applied next has the last word.
    Capsule.RadiusCm =
        FMath::Min(static_cast<float>((ModelBounds.Max.Y - ModelBounds.Min.Y) * 0.5), Capsule.HalfHeightCm);
    Capsule.RadiusCm = FMath::Max(Capsule.RadiusCm, MinRadiusCm);
    // Uses the final half height, so the model still stands on the bottom when the minimum raised
    // it. Bounds from -50 to 150 give a half height of 100 and a pivot at -50, which puts the
    // lowest point at -100.
    Capsule.PivotZ = -static_cast<double>(Capsule.HalfHeightCm) - ModelBounds.Min.Z;
    return Capsule;
}
