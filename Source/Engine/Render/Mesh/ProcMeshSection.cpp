/*
 * Turns separate arrays of positions, normals, UVs, colours and tangents into one interleaved
 * vertex buffer, a checked index buffer and a local box. Both fill functions run FillVertices
 * before FillIndices, because indices are checked against the vertex buffer just written. Sections
 * that arrive already assembled go through SanitizeProcMeshSection instead, which Make applies
 * before handing a buffer out as const. Either way, the indices left in a section are below its
 * vertex count.
 */
#include "Render/Mesh/ProcMeshSection.h"

#include <array>
#include <atomic>

namespace
{
using FUVSets = std::array<const std::vector<FVector2D>*, 4>;

const std::vector<FVector2D> NoUVs;

// ColorAt is called only when NumColors equals the vertex count, once per vertex in rising index
// order, so a callable may remember the previous index.
template <typename TColorAt>
void FillVertices(FProcMeshSection& Section, const std::vector<FVector>& Vertices, const std::vector<FVector>& Normals,
                  const FUVSets& UVs, std::size_t NumColors, TColorAt ColorAt,
                  const std::vector<FProcMeshTangent>& Tangents)
{
    const std::size_t NumVerts = Vertices.size();
    Section.NumUVChannels = 1;
    for (int32 Channel = 1; Channel < 4; ++Channel)
    {
        // The highest matching set decides the count: with three vertices, a three-entry UV2 and
        // an empty UV1 give 3, and UV1 is stored as zeros. Without the NumVerts test, empty arrays
        // would match an empty mesh and report four channels.
        if (NumVerts > 0 && UVs[Channel]->size() == NumVerts)
        {
            Section.NumUVChannels = Channel + 1;
        }
    }
    // Which inputs apply is decided once, not per vertex; each vertex is written once.
    const bool bNormals = Normals.size() == NumVerts;
    const bool bTangents = Tangents.size() == NumVerts;
    const bool bColors = NumColors == NumVerts;
    const FVector2D* ChannelData[4] = {};
    for (int32 Channel = 0; Channel < 4; ++Channel)
    {
        ChannelData[Channel] = UVs[Channel]->size() == NumVerts ? UVs[Channel]->data() : nullptr;
    }
    std::vector<FProcMeshVertex>& Buffer = Section.ProcVertexBuffer;
    Buffer.clear();
    Buffer.reserve(NumVerts);
    const FProcMeshVertex Defaults;
    // Starting from the first vertex rather than from zero keeps the origin out of the box of a
    // mesh that lies away from it.
    FVector BoxMin = NumVerts > 0 ? Vertices[0] : FVector::ZeroVector;
    FVector BoxMax = BoxMin;
    for (std::size_t Index = 0; Index < NumVerts; ++Index)
    {
        const FVector& Position = Vertices[Index];
        // Built whole in place: a default vertex overwritten field by field writes its bytes twice.
        Buffer.push_back(FProcMeshVertex{
            Position, bNormals ? Normals[Index] : Defaults.Normal, bTangents ? Tangents[Index] : Defaults.Tangent,
            bColors ? ColorAt(Index) : Defaults.Color, ChannelData[0] ? ChannelData[0][Index] : Defaults.UV0,
            ChannelData[1] ? ChannelData[1][Index] : Defaults.UV1,
            ChannelData[2] ? ChannelData[2][Index] : Defaults.UV2,
            ChannelData[3] ? ChannelData[3][Index] : Defaults.UV3});
        BoxMin = FVector::Min(BoxMin, Position);
        BoxMax = FVector::Max(BoxMax, Position);
    }
    Section.SectionLocalBox = NumVerts > 0 ? FBox(BoxMin, BoxMax) : FBox();
}

void FillIndices(FProcMeshSection& Section, const std::vector<int32>& Triangles)
{
    const int64 NumVerts = static_cast<int64>(Section.ProcVertexBuffer.size());
    Section.ProcIndexBuffer.clear();
    Section.ProcIndexBuffer.reserve(Triangles.size() - Triangles.size() % 3);
    // A trailing partial triple is not read: seven indices give triangles at 0 and 3, then 6 + 2 <
    // 7 fails. Adding to First also avoids the unsigned wrap that size() - 2 would have on an
    // empty array.
    for (std::size_t First = 0; First + 2 < Triangles.size(); First += 3)
    {
        const int32 A = Triangles[First];
        const int32 B = Triangles[First + 1];
        const int32 C = Triangles[First + 2];
        // Tested while still signed, since -1 cast to uint32 would become a huge index.
        if (A < 0 || B < 0 || C < 0 || A >= NumVerts || B >= NumVerts || C >= NumVerts)
        {
            continue;
        }
        Section.ProcIndexBuffer.push_back(static_cast<uint32>(A));
        Section.ProcIndexBuffer.push_back(static_cast<uint32>(B));
        Section.ProcIndexBuffer.push_back(static_cast<uint32>(C));
    }
}
} // namespace

void FillProcMeshSection_LinearColor(FProcMeshSection& Section, const std::vector<FVector>& Vertices,
                                     const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                                     const std::vector<FVector2D>& UV0, const std::vector<FVector2D>& UV1,
                                     const std::vector<FVector2D>& UV2, const std::vector<FVector2D>& UV3,
                                     const std::vector<FLinearColor>& VertexColors,
                                     const std::vector<FProcMeshTangent>& Tangents, bool bSRGBConversion)
{
    FillVertices(
        Section, Vertices, Normals, {&UV0, &UV1, &UV2, &UV3}, VertexColors.size(),
        [&, Last = std::size_t(0), LastColor = FColor()](std::size_t Index) mutable
        {
            // Neighbouring vertices often share a colour; the conversion rounds through nearbyint.
            if (Index == 0 || !(VertexColors[Index] == VertexColors[Last]))
            {
                LastColor = VertexColors[Index].ToFColor(bSRGBConversion);
            }
            Last = Index;
            return LastColor;
        },
        Tangents);
    FillIndices(Section, Triangles);
}

void FillProcMeshSection(FProcMeshSection& Section, const std::vector<FVector>& Vertices,
                         const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                         const std::vector<FVector2D>& UV0, const std::vector<FColor>& VertexColors,
                         const std::vector<FProcMeshTangent>& Tangents)
{
    FillVertices(
        Section, Vertices, Normals, {&UV0, &NoUVs, &NoUVs, &NoUVs}, VertexColors.size(),
        [&](std::size_t Index) { return VertexColors[Index]; }, Tangents);
    FillIndices(Section, Triangles);
}

// Compacts the surviving triangles towards the front of the same buffer. With three vertices,
// {0,1,7, 0,1,2} keeps only the second triangle, moved to the start, and the resize cuts the
// buffer to three entries.
void SanitizeProcMeshSection(FProcMeshSection& Section)
{
    const int64 NumVerts = static_cast<int64>(Section.ProcVertexBuffer.size());
    std::vector<uint32>& Indices = Section.ProcIndexBuffer;
    std::size_t Kept = 0;
    for (std::size_t First = 0; First + 2 < Indices.size(); First += 3)
    {
        if (Indices[First] < NumVerts && Indices[First + 1] < NumVerts && Indices[First + 2] < NumVerts)
        {
            // Kept never exceeds First, so a write cannot land on a triangle still to be read.
            Indices[Kept] = Indices[First];
            Indices[Kept + 1] = Indices[First + 1];
            Indices[Kept + 2] = Indices[First + 2];
            Kept += 3;
        }
    }
    Indices.resize(Kept);
    Section.SectionLocalBox = FBox();
    for (const FProcMeshVertex& Vertex : Section.ProcVertexBuffer)
    {
        Section.SectionLocalBox += Vertex.Position;
    }
}

std::shared_ptr<const FProcMeshSectionBuffer> FProcMeshSectionBuffer::Make(FProcMeshSection Section)
{
    std::shared_ptr<FProcMeshSectionBuffer> Buffer(new FProcMeshSectionBuffer());
    Buffer->Section = std::move(Section);
    SanitizeProcMeshSection(Buffer->Section);
    return Buffer;
}

uint64 FProcMeshSectionBuffer::TakeNewId()
{
    // Pre-increment makes the first id 1, which leaves 0 free to mean no section; the atomic gives
    // concurrent callers different ids.
    static std::atomic<uint64> LastId{0};
    return ++LastId;
}
