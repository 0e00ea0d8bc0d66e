#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Render/Mesh/ProcMeshTangent.h"

#include <cstddef>
#include <vector>

// The arrays of one procedural mesh section. Every per-vertex array has one entry per position.
struct FMeshSectionArrays
{
    std::vector<FVector> Positions; // engine space, centimetres
    std::vector<int32> Triangles;   // three indices into Positions per triangle
    std::vector<FVector> Normals;
    std::vector<FVector2D> UV0;
    std::vector<FLinearColor> Colors;
    std::vector<FProcMeshTangent> Tangents;

    // Empties every array, keeping their storage for reuse.
    void Reset();

    // Drops the vertices from VertexCount on from every per-vertex array; triangles are untouched.
    void TruncateVertices(std::size_t VertexCount);
};

// Two crossed ribbons HalfWidth either side of the segment, each drawn from both sides and shaded
// like a cylinder; UV0 is (0, 0) and the tangent runs along the segment. The triangles appended:
// 8, or 0 for a segment without length.
int32 AppendCrossedRibbons(FMeshSectionArrays& Section, const FVector& Start, const FVector& End, double HalfWidth,
                           const FLinearColor& Color);

// A fan over the CornerCount vertices from FirstVertex, each triangle followed by its reverse when
// two-sided. The triangles appended.
int32 AppendFanTriangles(std::vector<int32>& Triangles, int32 FirstVertex, int32 CornerCount, bool bTwoSided);

// The quad at FirstVertex (corners in order) as two triangles from each side.
void AppendDoubleSidedQuadTriangles(std::vector<int32>& Triangles, int32 FirstVertex);
