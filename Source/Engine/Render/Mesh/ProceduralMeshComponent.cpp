#include "Render/Mesh/ProceduralMeshComponent.h"

#include <array>

IMPLEMENT_CLASS(UProceduralMeshComponent);

namespace
{
using FUVSets = std::array<const std::vector<FVector2D>*, 4>;

const std::vector<FVector2D> NoUVs;

FVector2D& UVOf(FProcMeshVertex& Vertex, int32 Channel)
{
    switch (Channel)
    {
    case 0:
        return Vertex.UV0;
    case 1:
        return Vertex.UV1;
    case 2:
        return Vertex.UV2;
    default:
        return Vertex.UV3;
    }
}

template <typename TColorAt>
void FillVertices(FProcMeshSection& Section, const std::vector<FVector>& Vertices, const std::vector<FVector>& Normals,
                  const FUVSets& UVs, std::size_t NumColors, TColorAt ColorAt,
                  const std::vector<FProcMeshTangent>& Tangents)
{
    const std::size_t NumVerts = Vertices.size();
    Section.NumUVChannels = 1;
    for (int32 Channel = 1; Channel < 4; ++Channel)
    {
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
    for (std::size_t First = 0; First + 2 < Triangles.size(); First += 3)
    {
        const int32 A = Triangles[First];
        const int32 B = Triangles[First + 1];
        const int32 C = Triangles[First + 2];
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

FProcMeshSection* UProceduralMeshComponent::FindOrAddSection(int32 SectionIndex)
{
    if (SectionIndex < 0 || SectionIndex >= MaxSections)
    {
        return nullptr;
    }
    if (SectionIndex >= GetNumSections())
    {
        ProcMeshSections.resize(static_cast<std::size_t>(SectionIndex) + 1);
    }
    return &ProcMeshSections[SectionIndex];
}

void UProceduralMeshComponent::ResetSectionForReuse(int32 SectionIndex)
{
    FProcMeshSection& Section = ProcMeshSections[SectionIndex];
    std::vector<FProcMeshVertex> Vertices = std::move(Section.ProcVertexBuffer);
    std::vector<uint32> Indices = std::move(Section.ProcIndexBuffer);
    if (SectionIndex < static_cast<int32>(SpareSections.size()))
    {
        FProcMeshSection& Spare = SpareSections[SectionIndex];
        if (Spare.ProcVertexBuffer.capacity() > Vertices.capacity())
        {
            std::swap(Spare.ProcVertexBuffer, Vertices);
        }
        if (Spare.ProcIndexBuffer.capacity() > Indices.capacity())
        {
            std::swap(Spare.ProcIndexBuffer, Indices);
        }
        Spare = FProcMeshSection();
    }
    Section.Reset();
    Vertices.clear();
    Indices.clear();
    Section.ProcVertexBuffer = std::move(Vertices);
    Section.ProcIndexBuffer = std::move(Indices);
}

void UProceduralMeshComponent::CreateMeshSection_LinearColor(
    int32 SectionIndex, const std::vector<FVector>& Vertices, const std::vector<int32>& Triangles,
    const std::vector<FVector>& Normals, const std::vector<FVector2D>& UV0, const std::vector<FVector2D>& UV1,
    const std::vector<FVector2D>& UV2, const std::vector<FVector2D>& UV3, const std::vector<FLinearColor>& VertexColors,
    const std::vector<FProcMeshTangent>& Tangents, bool bCreateCollision, bool bSRGBConversion)
{
    FProcMeshSection* const Section = FindOrAddSection(SectionIndex);
    if (!Section)
    {
        return;
    }
    ResetSectionForReuse(SectionIndex);
    FillVertices(
        *Section, Vertices, Normals, {&UV0, &UV1, &UV2, &UV3}, VertexColors.size(),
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
    FillIndices(*Section, Triangles);
    Section->bEnableCollision = bCreateCollision;
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::CreateMeshSection_LinearColor(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                                             const std::vector<int32>& Triangles,
                                                             const std::vector<FVector>& Normals,
                                                             const std::vector<FVector2D>& UV0,
                                                             const std::vector<FLinearColor>& VertexColors,
                                                             const std::vector<FProcMeshTangent>& Tangents,
                                                             bool bCreateCollision, bool bSRGBConversion)
{
    CreateMeshSection_LinearColor(SectionIndex, Vertices, Triangles, Normals, UV0, NoUVs, NoUVs, NoUVs, VertexColors,
                                  Tangents, bCreateCollision, bSRGBConversion);
}

void UProceduralMeshComponent::CreateMeshSection(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                                 const std::vector<int32>& Triangles,
                                                 const std::vector<FVector>& Normals, const std::vector<FVector2D>& UV0,
                                                 const std::vector<FColor>& VertexColors,
                                                 const std::vector<FProcMeshTangent>& Tangents, bool bCreateCollision)
{
    FProcMeshSection* const Section = FindOrAddSection(SectionIndex);
    if (!Section)
    {
        return;
    }
    ResetSectionForReuse(SectionIndex);
    FillVertices(
        *Section, Vertices, Normals, {&UV0, &NoUVs, &NoUVs, &NoUVs}, VertexColors.size(),
        [&](std::size_t Index) { return VertexColors[Index]; }, Tangents);
    FillIndices(*Section, Triangles);
    Section->bEnableCollision = bCreateCollision;
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::UpdateMeshSection_LinearColor(
    int32 SectionIndex, const std::vector<FVector>& Vertices, const std::vector<FVector>& Normals,
    const std::vector<FVector2D>& UV0, const std::vector<FVector2D>& UV1, const std::vector<FVector2D>& UV2,
    const std::vector<FVector2D>& UV3, const std::vector<FLinearColor>& VertexColors,
    const std::vector<FProcMeshTangent>& Tangents, bool bSRGBConversion)
{
    FProcMeshSection* const Section = GetProcMeshSection(SectionIndex);
    if (!Section)
    {
        return;
    }
    const std::size_t NumVerts = Section->ProcVertexBuffer.size();
    const FUVSets UVs = {&UV0, &UV1, &UV2, &UV3};
    const bool bMovePositions = NumVerts > 0 && Vertices.size() == NumVerts;
    for (std::size_t Index = 0; Index < NumVerts; ++Index)
    {
        FProcMeshVertex& Vertex = Section->ProcVertexBuffer[Index];
        if (bMovePositions)
        {
            Vertex.Position = Vertices[Index];
        }
        if (Normals.size() == NumVerts)
        {
            Vertex.Normal = Normals[Index];
        }
        if (Tangents.size() == NumVerts)
        {
            Vertex.Tangent = Tangents[Index];
        }
        if (VertexColors.size() == NumVerts)
        {
            Vertex.Color = VertexColors[Index].ToFColor(bSRGBConversion);
        }
        for (int32 Channel = 0; Channel < 4; ++Channel)
        {
            if (UVs[Channel]->size() == NumVerts)
            {
                UVOf(Vertex, Channel) = (*UVs[Channel])[Index];
            }
        }
    }
    for (int32 Channel = 1; Channel < 4; ++Channel)
    {
        if (NumVerts > 0 && UVs[Channel]->size() == NumVerts && Section->NumUVChannels < Channel + 1)
        {
            Section->NumUVChannels = Channel + 1;
        }
    }
    if (bMovePositions)
    {
        Section->SectionLocalBox = FBox();
        for (const FProcMeshVertex& Vertex : Section->ProcVertexBuffer)
        {
            Section->SectionLocalBox += Vertex.Position;
        }
    }
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::UpdateMeshSection_LinearColor(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                                             const std::vector<FVector>& Normals,
                                                             const std::vector<FVector2D>& UV0,
                                                             const std::vector<FLinearColor>& VertexColors,
                                                             const std::vector<FProcMeshTangent>& Tangents,
                                                             bool bSRGBConversion)
{
    UpdateMeshSection_LinearColor(SectionIndex, Vertices, Normals, UV0, NoUVs, NoUVs, NoUVs, VertexColors, Tangents,
                                  bSRGBConversion);
}

void UProceduralMeshComponent::ClearMeshSection(int32 SectionIndex)
{
    if (FProcMeshSection* const Section = GetProcMeshSection(SectionIndex))
    {
        Section->Reset();
        MarkRenderStateDirty();
    }
}

void UProceduralMeshComponent::ClearAllMeshSections()
{
    if (SpareSections.size() < ProcMeshSections.size())
    {
        SpareSections.resize(ProcMeshSections.size());
    }
    for (std::size_t Index = 0; Index < ProcMeshSections.size(); ++Index)
    {
        FProcMeshSection& Spare = SpareSections[Index];
        Spare = std::move(ProcMeshSections[Index]);
        Spare.ProcVertexBuffer.clear();
        Spare.ProcIndexBuffer.clear();
    }
    ProcMeshSections.clear();
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility)
{
    if (FProcMeshSection* const Section = GetProcMeshSection(SectionIndex))
    {
        Section->bSectionVisible = bNewVisibility;
        BumpRenderStateRevision();
    }
}

bool UProceduralMeshComponent::IsMeshSectionVisible(int32 SectionIndex) const
{
    const FProcMeshSection* const Section = GetProcMeshSection(SectionIndex);
    return Section && Section->bSectionVisible;
}

FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex)
{
    return SectionIndex >= 0 && SectionIndex < GetNumSections() ? &ProcMeshSections[SectionIndex] : nullptr;
}

const FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex) const
{
    return SectionIndex >= 0 && SectionIndex < GetNumSections() ? &ProcMeshSections[SectionIndex] : nullptr;
}

void UProceduralMeshComponent::SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section)
{
    FProcMeshSection* const Target = FindOrAddSection(SectionIndex);
    if (!Target)
    {
        return;
    }
    // Taken through the same checks as a created section, so the index invariant holds.
    *Target = Section;
    const int64 NumVerts = static_cast<int64>(Target->ProcVertexBuffer.size());
    std::vector<uint32> Kept;
    Kept.reserve(Section.ProcIndexBuffer.size());
    for (std::size_t First = 0; First + 2 < Section.ProcIndexBuffer.size(); First += 3)
    {
        const uint32* const Corner = &Section.ProcIndexBuffer[First];
        if (Corner[0] < NumVerts && Corner[1] < NumVerts && Corner[2] < NumVerts)
        {
            Kept.insert(Kept.end(), Corner, Corner + 3);
        }
    }
    Target->ProcIndexBuffer = std::move(Kept);
    Target->SectionLocalBox = FBox();
    for (const FProcMeshVertex& Vertex : Target->ProcVertexBuffer)
    {
        Target->SectionLocalBox += Vertex.Position;
    }
    MarkRenderStateDirty();
}

FBoxSphereBounds UProceduralMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    FBox LocalBox;
    for (const FProcMeshSection& Section : ProcMeshSections)
    {
        if (Section.SectionLocalBox.bIsValid)
        {
            LocalBox += Section.SectionLocalBox;
        }
    }
    if (!LocalBox.bIsValid)
    {
        return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
    }
    return FBoxSphereBounds(LocalBox).TransformBy(LocalToWorld);
}
