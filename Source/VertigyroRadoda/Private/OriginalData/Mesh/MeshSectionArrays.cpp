/*
 * Appends vertices and triangle indices to the flat arrays of a mesh section. AppendCrossedRibbons
 * adds its own vertices and takes the indices from AppendDoubleSidedQuadTriangles. The two index
 * helpers write no vertices, so their callers must keep the indexed vertices in place.
 */
#include "OriginalData/Mesh/MeshSectionArrays.h"

namespace
{
constexpr double UnitLengthTolerance = 1.e-8; // on the squared length
constexpr double NearlyZeroComponent = 1.e-4; // a direction with no larger component is no direction
constexpr int32 CrossedRibbonTriangles = 8;

const FVector UpDirection(0.0, 0.0, 1.0);
const FVector RibbonFallbackAxis(0.0, 1.0, 0.0); // for a vertical segment
} // namespace

void FMeshSectionArrays::Reset()
{
    Positions.clear();
    Triangles.clear();
    Normals.clear();
    UV0.clear();
    Colors.clear();
    Tangents.clear();
}

// Call it before appending triangles over the dropped vertices, or their indices would point past
// the end.
void FMeshSectionArrays::TruncateVertices(std::size_t VertexCount)
{
    Positions.resize(VertexCount);
    Normals.resize(VertexCount);
    UV0.resize(VertexCount);
    Colors.resize(VertexCount);
    Tangents.resize(VertexCount);
}

int32 AppendCrossedRibbons(FMeshSectionArrays& Section, const FVector& Start, const FVector& End, double HalfWidth,
                           const FLinearColor& Color)
{
    const FVector Along = (End - Start).GetSafeNormal(UnitLengthTolerance);
    if (Along.IsNearlyZero(NearlyZeroComponent))
    {
        return 0;
    }
    // The cross product vanishes for a vertical segment, hence the second axis. A segment along X
    // gives Side (0, -1, 0) and Across (0, 0, -1).
    FVector Side = Along ^ UpDirection;
    if (Side.IsNearlyZero(NearlyZeroComponent))
    {
        Side = Along ^ RibbonFallbackAxis;
    }
    Side = Side.GetSafeNormal(UnitLengthTolerance);
    const FVector Across = (Along ^ Side).GetSafeNormal(UnitLengthTolerance);

    for (const FVector& RibbonNormal : {Side, Across})
    {
        const int32 First = static_cast<int32>(Section.Positions.size());
        const FVector Offset = RibbonNormal * HalfWidth;
        const FVector Corners[4] = {Start + Offset, End + Offset, End - Offset, Start - Offset};
        for (int32 Corner = 0; Corner < 4; ++Corner)
        {
            Section.Positions.push_back(Corners[Corner]);
            // The two edges of a ribbon get opposite outward normals, and blending between them
            // gives the rounded shading.
            Section.Normals.push_back(Corner < 2 ? RibbonNormal : -RibbonNormal);
            Section.UV0.emplace_back(0.0, 0.0);
            Section.Colors.push_back(Color);
            Section.Tangents.emplace_back(Along, false);
        }
        AppendDoubleSidedQuadTriangles(Section.Triangles, First);
    }
    return CrossedRibbonTriangles;
}

int32 AppendFanTriangles(std::vector<int32>& Triangles, int32 FirstVertex, int32 CornerCount, bool bTwoSided)
{
    int32 Appended = 0;
    // Five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4); fewer than three give nothing.
    for (int32 Fan = 1; Fan + 1 < CornerCount; ++Fan)
    {
        Triangles.insert(Triangles.end(), {FirstVertex, FirstVertex + Fan, FirstVertex + Fan + 1});
        ++Appended;
        if (bTwoSided)
        {
            Triangles.insert(Triangles.end(), {FirstVertex, FirstVertex + Fan + 1, FirstVertex + Fan});
            ++Appended;
        }
    }
    return Appended;
}

void AppendDoubleSidedQuadTriangles(std::vector<int32>& Triangles, int32 FirstVertex)
{
    // The second six indices repeat the first two triangles with reversed winding.
    for (const int32 Offset : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
    {
        Triangles.push_back(FirstVertex + Offset);
    }
}
