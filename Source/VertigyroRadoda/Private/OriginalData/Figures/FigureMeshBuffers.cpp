/*
 * Turns boxes, ellipsoids, quads and triangles into the vertex and index arrays of a mesh section.
 * The shape builders work out corners, normals and texture coordinates and hand each face to
 * AddQuad or AddTriangle, which pass it on to AddPolygon with default coordinates. AddPolygon
 * appends the corners through AppendCorners, then writes indices counted from the vertex total
 * before the append, so many shapes can share one set of arrays. Faces share no vertices, which
 * lets each keep its own normals, coordinates and tangent. The calls here only add to the arrays;
 * emptying them between frames is up to the owner.
 */
#include "OriginalData/Figures/FigureMeshBuffers.h"

#include "OriginalData/Figures/FigurePartFrame.h"

#include <cmath>

namespace
{
// A shorter axis has no usable direction, and AddBox then points it straight up.
constexpr float MinBoxAxisLength = 1e-4f;
constexpr double MinSquaredLength = 1e-8;
constexpr double MinEllipsoidRadius = 1e-4;
constexpr int32 EllipsoidBands = 5;
constexpr int32 EllipsoidSegments = 8;
// Five bands of 36 degrees run from pole to pole (180) and eight segments of 45 go once round
// (360). SegmentU = 1/8 and BandV = 1/5 are the same steps in texture space, so these four values
// must change together with the two counts.
constexpr float BandDegrees = 36.0f;
constexpr float SegmentDegrees = 45.0f;
constexpr float SegmentU = 0.125f;
constexpr float BandV = 0.2f;

constexpr FVector2D QuadUVs[4] = {FVector2D(0.0, 0.0), FVector2D(1.0, 0.0), FVector2D(1.0, 1.0), FVector2D(0.0, 1.0)};
// A triangle given no coordinates of its own has no extent in the texture: its corners share the
// point (0, 0).
constexpr FVector2D TriangleUVs[3] = {FVector2D(0.0, 0.0), FVector2D(0.0, 0.0), FVector2D(0.0, 0.0)};

float Radians(float Degrees)
{
    return Degrees * (3.14159265358979323846f / 180.0f);
}

// The sines and cosines of the band and segment edges, in single precision, worked out once.
struct FEllipsoidAngles
{
    // One entry more than there are bands or segments, since n steps have n + 1 edges.
    float SinTheta[EllipsoidBands + 1];
    float CosTheta[EllipsoidBands + 1];
    float SinPhi[EllipsoidSegments + 1];
    float CosPhi[EllipsoidSegments + 1];
};

const FEllipsoidAngles& GetEllipsoidAngles()
{
    // A function-local static runs the lambda on the first call only, and the language makes that
    // initialisation thread-safe.
    static const FEllipsoidAngles Angles = []
    {
        FEllipsoidAngles Table;
        for (int32 Band = 0; Band <= EllipsoidBands; ++Band)
        {
            const float Theta = Radians(static_cast<float>(Band) * BandDegrees);
            Table.SinTheta[Band] = std::sin(Theta);
            Table.CosTheta[Band] = std::cos(Theta);
        }
        for (int32 Segment = 0; Segment <= EllipsoidSegments; ++Segment)
        {
            const float Phi = Radians(static_cast<float>(Segment) * SegmentDegrees);
            Table.SinPhi[Segment] = std::sin(Phi);
            Table.CosPhi[Segment] = std::cos(Phi);
        }
        return Table;
    }();
    return Angles;
}

// Unit length when the squared length is above 1e-8, else zero (used where the rule is strict).
FVector UnitAbove(const FVector& Vector)
{
    // A squared length of exactly 1e-8 gives zero here but a unit vector in SafeUnit, so the two
    // are not interchangeable at the limit.
    const double SquaredLength = Vector.SizeSquared();
    return SquaredLength > MinSquaredLength ? Vector / std::sqrt(SquaredLength) : FVector(0.0, 0.0, 0.0);
}
} // namespace

// Adds one entry per corner to each of the five arrays, which keeps them equally long; the indices
// of AddPolygon rely on that. Needs at least two corners for the tangent and a DefaultUVs no
// shorter than Corners.
void FFigureMeshBuffers::AppendCorners(std::span<const FVector> Corners, const FVector& FaceNormal,
                                       std::span<const FVector> CornerNormals, std::span<const FVector2D> CornerUVs,
                                       std::span<const FVector2D> DefaultUVs, const FLinearColor& Color)
{
    // One tangent serves the whole face. It follows the first edge, along which u also grows in
    // QuadUVs.
    const FProcMeshTangent Tangent(SafeUnit(Corners[1] - Corners[0]), false);
    const std::size_t Count = Corners.size();
    // A span whose length differs from the corner count is treated as absent, so an empty one
    // selects the face normal or the default coordinates without a separate flag.
    const bool bCornerNormals = CornerNormals.size() == Count;
    const std::span<const FVector2D> UVs = CornerUVs.size() == Count ? CornerUVs : DefaultUVs;
    // Appended rather than resized and assigned, so each entry is written once: this runs for
    // every vertex of every frame, and the buffers keep their storage between frames.
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        Positions.push_back(Corners[Index]);
        Normals.push_back(bCornerNormals ? CornerNormals[Index] : FaceNormal);
        UV0.push_back(UVs[Index]);
        Colors.push_back(Color);
        Tangents.push_back(Tangent);
    }
}

void FFigureMeshBuffers::AddQuad(const FVector (&Corners)[4], const FVector& FaceNormal,
                                 std::span<const FVector> CornerNormals, std::span<const FVector2D> CornerUVs,
                                 const FLinearColor& Color, bool bTwoSided)
{
    AddPolygon(Corners, FaceNormal, CornerNormals, CornerUVs, QuadUVs, Color, bTwoSided);
}

void FFigureMeshBuffers::AddTriangle(const FVector (&Corners)[3], const FVector& FaceNormal,
                                     std::span<const FVector> CornerNormals, std::span<const FVector2D> CornerUVs,
                                     const FLinearColor& Color, bool bTwoSided)
{
    AddPolygon(Corners, FaceNormal, CornerNormals, CornerUVs, TriangleUVs, Color, bTwoSided);
}

void FFigureMeshBuffers::AddPolygon(std::span<const FVector> Corners, const FVector& FaceNormal,
                                    std::span<const FVector> CornerNormals, std::span<const FVector2D> CornerUVs,
                                    std::span<const FVector2D> DefaultUVs, const FLinearColor& Color, bool bTwoSided)
{
    // Must be read before the append, so that entry 0 of the index tables means this polygon's
    // first corner.
    const int32 Base = VertexCount();
    AppendCorners(Corners, FaceNormal, CornerNormals, CornerUVs, DefaultUVs, Color);
    // The winding follows the side the face normal is on: a quad's (q1 - q0) x (q3 - q0), a
    // triangle's (q1 - q0) x (q2 - q0).
    const FVector& Last = Corners.size() == 4 ? Corners[3] : Corners[2];
    const double Facing =
        FVector::DotProduct(FVector::CrossProduct(Corners[1] - Corners[0], Last - Corners[0]), FaceNormal);
    // For corners (0,0,0), (1,0,0), (1,1,0), (0,1,0) and normal (0,0,1) the cross product is
    // (0,0,1) and Facing is 1, so Front gives 0 2 1 and 0 3 2: the indices run against the
    // right-hand rule about the normal. A Facing of zero takes Back. Triangles use just the first
    // three entries of a table.
    static constexpr int32 Front[6] = {0, 2, 1, 0, 3, 2};
    static constexpr int32 Back[6] = {0, 1, 2, 0, 2, 3};
    const std::size_t Count = Corners.size() == 4 ? 6 : 3;
    const int32* const First = Facing > 0.0 ? Front : Back;
    const int32* const Second = Facing > 0.0 ? Back : Front;
    const std::size_t Start = Triangles.size();
    // The second winding points at the same vertices, so the back of a two-sided face carries the
    // front's normals and coordinates.
    Triangles.resize(Start + (bTwoSided ? 2 : 1) * Count);
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        Triangles[Start + Index] = Base + First[Index];
        if (bTwoSided)
        {
            Triangles[Start + Count + Index] = Base + Second[Index];
        }
    }
}

// Example: From (0,0,0), To (0,0,10), half-sizes 1 and 2, DepthRatio 0.5. The box runs from z = -1
// to z = 12; its near end spans y -1 to 1 and x -0.5 to 0.5, its far end y -2 to 2 and x -1 to 1.
void FFigureMeshBuffers::AddBox(const FVector& From, const FVector& To, double NearHalfSize, double FarHalfSize,
                                const FLinearColor& Color, double DepthRatio)
{
    const FVector Segment = To - From;
    const double Length = Segment.Size();
    const FVector Along = static_cast<float>(Length) > MinBoxAxisLength ? Segment / Length : FVector(0.0, 0.0, 1.0);
    FVector Side = FVector::CrossProduct(Along, FVector(0.0, 0.0, 1.0));
    // For an almost vertical axis the product with up vanishes, so the world x axis stands in; an
    // axis of (0,0,1) then gives Side (0,1,0).
    Side = Side.SizeSquared() > MinSquaredLength ? Side / Side.Size()
                                                 : UnitAbove(FVector::CrossProduct(Along, FVector(1.0, 0.0, 0.0)));
    // Derived from Side before the squash below, so that the three axes are still perpendicular
    // here. Along is never squashed, and the reach past the ends keeps its full length.
    FVector Up = FVector::CrossProduct(Along, Side);
    // The depth squash acts along the world x axis.
    Side.X *= DepthRatio;
    Up.X *= DepthRatio;

    const FVector Near = From - Along * NearHalfSize;
    const FVector Far = To + Along * FarHalfSize;
    const FVector N1 = Near - Side * NearHalfSize - Up * NearHalfSize;
    const FVector N2 = Near - Side * NearHalfSize + Up * NearHalfSize;
    const FVector N3 = Near + Side * NearHalfSize - Up * NearHalfSize;
    const FVector N4 = Near + Side * NearHalfSize + Up * NearHalfSize;
    const FVector R1 = Far - Side * FarHalfSize - Up * FarHalfSize;
    const FVector R2 = Far - Side * FarHalfSize + Up * FarHalfSize;
    const FVector R3 = Far + Side * FarHalfSize - Up * FarHalfSize;
    const FVector R4 = Far + Side * FarHalfSize + Up * FarHalfSize;
    // The corners are listed so that (q1 - q0) x (q3 - q0) points out of the box for a positive
    // DepthRatio. The normal below comes from that product, so a face listed the other way round
    // would be turned inwards.
    const FVector Faces[6][4] = {{N1, N2, N4, N3}, {R1, R3, R4, R2}, {N1, N3, R3, R1},
                                 {N3, N4, R4, R3}, {N4, N2, R2, R4}, {N2, N1, R1, R2}};
    for (const auto& Face : Faces)
    {
        const FVector Normal = SafeUnit(FVector::CrossProduct(Face[1] - Face[0], Face[3] - Face[0]));
        AddQuad(Face, Normal, {}, {}, Color, false);
    }
}

void FFigureMeshBuffers::AddEllipsoid(const FVector& Centre, double A, double B, const FLinearColor& Color,
                                      std::optional<float> TextureOffset)
{
    // Written as a negated "greater than" so that a NaN radius is turned away too. It also keeps
    // the divisions by A * A and B * B finite.
    if (!(A > MinEllipsoidRadius) || !(B > MinEllipsoidRadius))
    {
        return;
    }
    const FLinearColor SurfaceColor = TextureOffset ? FLinearColor::White : Color;
    // The normal of an ellipsoid is the gradient of its equation, (x / A², y / A², z / B²), and
    // not the direction from the centre; the two agree only where A equals B or on the axes and
    // the equator.
    const double InverseASquared = 1.0 / (A * A);
    const double InverseBSquared = 1.0 / (B * B);
    // Corners are shared by neighbouring faces: each point and its normal is worked out once.
    const FEllipsoidAngles& Angles = GetEllipsoidAngles();
    // Row 0 is the pole at +z and row 5 the one at -z. The last column repeats the first at 360
    // degrees, so Segment + 1 needs no wrap-around.
    FVector Points[EllipsoidBands + 1][EllipsoidSegments + 1];
    FVector PointNormals[EllipsoidBands + 1][EllipsoidSegments + 1];
    for (int32 Band = 0; Band <= EllipsoidBands; ++Band)
    {
        const float SinTheta = Angles.SinTheta[Band];
        for (int32 Segment = 0; Segment <= EllipsoidSegments; ++Segment)
        {
            // With A = 10 and B = 20, band 1 and segment 0 give sin 36 = 0.588 and cos 36 = 0.809,
            // hence (5.88, 0, 16.18).
            const FVector Relative(double(SinTheta * Angles.CosPhi[Segment]) * A,
                                   double(SinTheta * Angles.SinPhi[Segment]) * A, double(Angles.CosTheta[Band]) * B);
            Points[Band][Segment] = Centre + Relative;
            const FVector Offset = Points[Band][Segment] - Centre;
            PointNormals[Band][Segment] =
                SafeUnit(FVector(Offset.X * InverseASquared, Offset.Y * InverseASquared, Offset.Z * InverseBSquared));
        }
    }
    const auto PointAt = [&](int32 Band, int32 Segment) { return Points[Band][Segment]; };
    const auto NormalAt = [&](int32 Band, int32 Segment) { return PointNormals[Band][Segment]; };

    for (int32 Band = 0; Band < EllipsoidBands; ++Band)
    {
        const float VTop = static_cast<float>(Band) * BandV;
        const float VBottom = static_cast<float>(Band + 1) * BandV;
        for (int32 Segment = 0; Segment < EllipsoidSegments; ++Segment)
        {
            float UStart = 0.0f;
            float UEnd = 1.0f;
            if (TextureOffset)
            {
                // With an offset of 0.25, segment 5 runs from 0.875 to 1 and segment 6 starts
                // again at 0. UEnd is not wrapped itself, otherwise segment 5 would run backwards
                // from 0.875 to 0.
                UStart = std::fmod(static_cast<float>(Segment) * SegmentU + *TextureOffset, 1.0f);
                UEnd = UStart + SegmentU;
            }
            const FVector Quad[4] = {PointAt(Band, Segment), PointAt(Band, Segment + 1), PointAt(Band + 1, Segment + 1),
                                     PointAt(Band + 1, Segment)};
            const FVector2D QuadUV[4] = {FVector2D(UStart, VTop), FVector2D(UEnd, VTop), FVector2D(UEnd, VBottom),
                                         FVector2D(UStart, VBottom)};
            // In the first and last band one edge of the quad shrinks to the pole, so a triangle
            // is enough. It starts at the pole and then takes the two corners on the inner edge.
            if (Band == 0 || Band == EllipsoidBands - 1)
            {
                // The pole keeps the segment start's u at its own latitude.
                const bool bTop = Band == 0;
                const FVector Triangle[3] = {bTop ? Quad[0] : Quad[3], bTop ? Quad[3] : Quad[0],
                                             bTop ? Quad[2] : Quad[1]};
                const FVector2D TriangleUV[3] = {bTop ? QuadUV[0] : QuadUV[3], bTop ? QuadUV[3] : QuadUV[0],
                                                 bTop ? QuadUV[2] : QuadUV[1]};
                const FVector Normals[3] = {bTop ? NormalAt(Band, Segment) : NormalAt(Band + 1, Segment),
                                            bTop ? NormalAt(Band + 1, Segment) : NormalAt(Band, Segment),
                                            bTop ? NormalAt(Band + 1, Segment + 1) : NormalAt(Band, Segment + 1)};
                // With per-corner normals present, the averaged normal is not stored; it only
                // tells AddPolygon which side is outside.
                const FVector FaceNormal = SafeUnit(Normals[0] + Normals[1] + Normals[2]);
                AddTriangle(Triangle, FaceNormal, Normals, TriangleUV, SurfaceColor, false);
                continue;
            }
            const FVector Normals[4] = {NormalAt(Band, Segment), NormalAt(Band, Segment + 1),
                                        NormalAt(Band + 1, Segment + 1), NormalAt(Band + 1, Segment)};
            const FVector FaceNormal = SafeUnit(Normals[0] + Normals[1] + Normals[2] + Normals[3]);
            AddQuad(Quad, FaceNormal, Normals, QuadUV, SurfaceColor, false);
        }
    }
}
