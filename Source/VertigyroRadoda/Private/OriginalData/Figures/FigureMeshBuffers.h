#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "OriginalData/Mesh/MeshTriangleBuffers.h"

#include <optional>
#include <span>
#include <vector>

// The arrays of one stick-figure mesh section, and the shapes the parts are made of.
struct FFigureMeshBuffers : FMeshSectionArrays
{
    int32 VertexCount() const { return static_cast<int32>(Positions.size()); }

    // A box from From to To reaching past each end by its half-size there (NearHalfSize at From,
    // FarHalfSize at To), its cross-section squashed along world x by DepthRatio. Six flat faces.
    void AddBox(const FVector& From, const FVector& To, double NearHalfSize, double FarHalfSize,
                const FLinearColor& Color, double DepthRatio);

    // 5 bands of 8 segments around Centre, horizontal radius A and vertical radius B; nothing when
    // either radius is 1e-4 or less. With a texture offset the surface is white and u wraps around
    // it from that offset; without, every segment spans u 0 to 1.
    void AddEllipsoid(const FVector& Centre, double A, double B, const FLinearColor& Color,
                      std::optional<float> TextureOffset);

    // Corners wound so that their front faces FaceNormal; a two-sided quad also adds the other
    // winding. Per-corner normals and texture coordinates are optional (empty spans).
    void AddQuad(const FVector (&Corners)[4], const FVector& FaceNormal, std::span<const FVector> CornerNormals,
                 std::span<const FVector2D> CornerUVs, const FLinearColor& Color, bool bTwoSided);
    void AddTriangle(const FVector (&Corners)[3], const FVector& FaceNormal, std::span<const FVector> CornerNormals,
                     std::span<const FVector2D> CornerUVs, const FLinearColor& Color, bool bTwoSided);

private:
    // Three or four corners.
    void AddPolygon(std::span<const FVector> Corners, const FVector& FaceNormal, std::span<const FVector> CornerNormals,
                    std::span<const FVector2D> CornerUVs, std::span<const FVector2D> DefaultUVs,
                    const FLinearColor& Color, bool bTwoSided);
    void AppendCorners(std::span<const FVector> Corners, const FVector& FaceNormal,
                       std::span<const FVector> CornerNormals, std::span<const FVector2D> CornerUVs,
                       std::span<const FVector2D> DefaultUVs, const FLinearColor& Color);
};
