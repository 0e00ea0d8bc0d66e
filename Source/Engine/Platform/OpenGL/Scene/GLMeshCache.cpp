/*
 * Keeps mesh geometry in GL buffers and hands out draw records, uploading again only when a
 * revision or a content id has changed. Procedural sections look their buffers up by data id and
 * count users, so equal contents are uploaded once. Static meshes split the work: the mesh entry
 * owns the vertex and index buffers, while each component entry owns the vertex arrays and
 * instance buffer that refer to them. CollectGarbage drops what belongs to objects that are gone.
 * All of it, the destructor included, calls GL and so needs the context to be current.
 */
#include "Platform/OpenGL/Scene/GLMeshCache.h"

#include "Core/Math/Matrix.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Mesh/StaticMeshComponent.h"

#include <algorithm>
#include <cstddef>

namespace
{
// Interleaved as the mesh programs read it; colours keep the engine's byte order (B, G, R, A),
// which GL reads through the BGRA attribute size.
struct FGLVertex
{
    float Position[3];
    float Normal[3];
    uint8 ColorBgra[4];
    float UV0[2];
    float UV1[2];
};
// 12 + 12 + 4 + 8 + 8 bytes, so there is no padding. The size serves as the stride in
// BindVertexLayout, and the array is uploaded as raw bytes.
static_assert(sizeof(FGLVertex) == 44);

FGLVertex MakeVertex(const FProcMeshVertex& Source)
{
    FGLVertex Vertex;
    Vertex.Position[0] = static_cast<float>(Source.Position.X);
    Vertex.Position[1] = static_cast<float>(Source.Position.Y);
    Vertex.Position[2] = static_cast<float>(Source.Position.Z);
    Vertex.Normal[0] = static_cast<float>(Source.Normal.X);
    Vertex.Normal[1] = static_cast<float>(Source.Normal.Y);
    Vertex.Normal[2] = static_cast<float>(Source.Normal.Z);
    Vertex.ColorBgra[0] = Source.Color.B;
    Vertex.ColorBgra[1] = Source.Color.G;
    Vertex.ColorBgra[2] = Source.Color.R;
    Vertex.ColorBgra[3] = Source.Color.A;
    Vertex.UV0[0] = static_cast<float>(Source.UV0.X);
    Vertex.UV0[1] = static_cast<float>(Source.UV0.Y);
    Vertex.UV1[0] = static_cast<float>(Source.UV1.X);
    Vertex.UV1[1] = static_cast<float>(Source.UV1.Y);
    return Vertex;
}

// The normal is the Z axis of the tangent frame, and only the first two UV channels are carried
// over. The field order must match the other overload, since both feed the same layout.
FGLVertex MakeVertex(const FStaticMeshVertex& Source)
{
    FGLVertex Vertex;
    Vertex.Position[0] = Source.Position.X;
    Vertex.Position[1] = Source.Position.Y;
    Vertex.Position[2] = Source.Position.Z;
    Vertex.Normal[0] = Source.TangentZ.X;
    Vertex.Normal[1] = Source.TangentZ.Y;
    Vertex.Normal[2] = Source.TangentZ.Z;
    Vertex.ColorBgra[0] = Source.Color.B;
    Vertex.ColorBgra[1] = Source.Color.G;
    Vertex.ColorBgra[2] = Source.Color.R;
    Vertex.ColorBgra[3] = Source.Color.A;
    Vertex.UV0[0] = static_cast<float>(Source.UVs[0].X);
    Vertex.UV0[1] = static_cast<float>(Source.UVs[0].Y);
    Vertex.UV1[0] = static_cast<float>(Source.UVs[1].X);
    Vertex.UV1[1] = static_cast<float>(Source.UVs[1].Y);
    return Vertex;
}

// The caller must have bound the target vertex array first: the index buffer binding and the
// attribute pointers are recorded in it. Each pointer call captures the buffer bound to
// GL_ARRAY_BUFFER at that moment, so that bind has to come before them.
void BindVertexLayout(GLuint VertexBuffer, GLuint IndexBuffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    const GLsizei Stride = sizeof(FGLVertex);
    glEnableVertexAttribArray(GLVertexAttribute::Position);
    glVertexAttribPointer(GLVertexAttribute::Position, 3, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FGLVertex, Position)));
    glEnableVertexAttribArray(GLVertexAttribute::Normal);
    glVertexAttribPointer(GLVertexAttribute::Normal, 3, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FGLVertex, Normal)));
    glEnableVertexAttribArray(GLVertexAttribute::Color);
    // GL accepts the BGRA size only with normalised data, so a byte of 255 reaches the shader as
    // 1.0.
    glVertexAttribPointer(GLVertexAttribute::Color, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, Stride,
                          reinterpret_cast<const void*>(offsetof(FGLVertex, ColorBgra)));
    glEnableVertexAttribArray(GLVertexAttribute::UV0);
    glVertexAttribPointer(GLVertexAttribute::UV0, 2, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FGLVertex, UV0)));
    glEnableVertexAttribArray(GLVertexAttribute::UV1);
    glVertexAttribPointer(GLVertexAttribute::UV1, 2, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FGLVertex, UV1)));
}

// FirstInstance: where the vertex array's instances start in the buffer (GL 3.3 has no base
// instance for a draw).
void BindInstanceLayout(GLuint InstanceBuffer, uint32 FirstInstance)
{
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
    for (GLuint Column = 0; Column < 4; ++Column)
    {
        const GLuint Slot = GLVertexAttribute::InstanceColumn0 + Column;
        // A matrix is 16 floats and takes four attribute slots, as one attribute holds at most
        // four floats. For FirstInstance 10 and Column 2 the offset is (160 + 8) * 4 = 672 bytes.
        const std::size_t Offset = (static_cast<std::size_t>(FirstInstance) * 16 + Column * 4) * sizeof(float);
        glEnableVertexAttribArray(Slot);
        glVertexAttribPointer(Slot, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float), reinterpret_cast<const void*>(Offset));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(Slot, 1);
    }
}

template <typename VertexType> void UploadVertices(GLuint VertexBuffer, const std::vector<VertexType>& Source)
{
    std::vector<FGLVertex> Vertices;
    Vertices.reserve(Source.size());
    for (const VertexType& Vertex : Source)
    {
        Vertices.push_back(MakeVertex(Vertex));
    }
    // Replacing the storage keeps the buffer name, so vertex arrays that refer to this buffer stay
    // attached to it.
    glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(FGLVertex)), Vertices.data(),
                 GL_STATIC_DRAW);
}

// Binding an index buffer also changes the vertex array that is bound at the time. Callers
// therefore bind either the array that owns this buffer or none.
void UploadIndices(GLuint IndexBuffer, const std::vector<uint32>& Indices)
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * sizeof(uint32)), Indices.data(),
                 GL_STATIC_DRAW);
}
} // namespace

FGLMeshCache::~FGLMeshCache()
{
    // Section buffers go whatever their user count. Procedural entries need no pass of their own,
    // since they hold just ids and copies of these names.
    for (auto& [Id, Entry] : SectionBufferEntries)
    {
        DeleteBuffers(Entry.Buffers);
    }
    for (auto& [Key, Entry] : StaticComponentEntries)
    {
        DeleteComponentArrays(Entry);
    }
    for (auto& [Key, Entry] : StaticMeshEntries)
    {
        glDeleteBuffers(1, &Entry.VertexBuffer);
        glDeleteBuffers(1, &Entry.IndexBuffer);
    }
}

// The mesh's vertex and index buffers are left alone, as other components may draw from them.
// VertexArray and InstanceBuffer keep their old names here, so the entry must be discarded
// afterwards.
void FGLMeshCache::DeleteComponentArrays(FStaticComponentEntry& Entry)
{
    glDeleteVertexArrays(1, &Entry.VertexArray);
    glDeleteBuffers(1, &Entry.InstanceBuffer);
    glDeleteVertexArrays(static_cast<GLsizei>(Entry.ChunkVertexArrays.size()), Entry.ChunkVertexArrays.data());
    Entry.ChunkVertexArrays.clear();
}

void FGLMeshCache::DeleteBuffers(FGpuBuffers& Buffers)
{
    glDeleteVertexArrays(1, &Buffers.VertexArray);
    glDeleteBuffers(1, &Buffers.VertexBuffer);
    glDeleteBuffers(1, &Buffers.IndexBuffer);
    Buffers = FGpuBuffers();
}

// Returns null, and counts no user, for a section that is missing or has no vertices or indices.
// Otherwise the caller becomes one user of the contents and owes one ReleaseSectionBuffer with the
// same id. The upload happens for the first user; later ones get the existing buffers.
const FGLMeshCache::FSectionBufferEntry* FGLMeshCache::AcquireSectionBuffer(const UProceduralMeshComponent& Component,
                                                                            int32 SectionIndex)
{
    const FProcMeshSection* const Section = Component.GetProcMeshSection(SectionIndex);
    if (!Section || Section->ProcIndexBuffer.empty() || Section->ProcVertexBuffer.empty())
    {
        return nullptr;
    }
    FSectionBufferEntry& Entry = SectionBufferEntries[Component.GetMeshSectionDataId(SectionIndex)];
    ++Entry.NumUsers;
    if (Entry.Buffers.VertexArray)
    {
        return &Entry;
    }
    glGenVertexArrays(1, &Entry.Buffers.VertexArray);
    glGenBuffers(1, &Entry.Buffers.VertexBuffer);
    glGenBuffers(1, &Entry.Buffers.IndexBuffer);
    glBindVertexArray(Entry.Buffers.VertexArray);
    BindVertexLayout(Entry.Buffers.VertexBuffer, Entry.Buffers.IndexBuffer);
    UploadVertices(Entry.Buffers.VertexBuffer, Section->ProcVertexBuffer);
    std::vector<FVector> Positions;
    Positions.reserve(Section->ProcVertexBuffer.size());
    for (const FProcMeshVertex& Vertex : Section->ProcVertexBuffer)
    {
        Positions.push_back(Vertex.Position);
    }
    // Grouping reorders the indices, so it works on a copy and the component's own list stays as
    // it is. The upload has to follow it, because the chunk ranges refer to the new order.
    std::vector<uint32> Indices = Section->ProcIndexBuffer;
    Entry.Chunks = GLDrawChunks::GroupTriangles(Positions, Indices);
    UploadIndices(Entry.Buffers.IndexBuffer, Indices);
    glBindVertexArray(0);
    ++NumUploads;
    Entry.NumIndices = static_cast<uint32>(Section->ProcIndexBuffer.size());
    return &Entry;
}

void FGLMeshCache::ReleaseSectionBuffer(uint64 Id)
{
    const auto Found = SectionBufferEntries.find(Id);
    // An unknown id is ignored. With two users, the first release lowers the count to 1 and keeps
    // the buffers; the second brings it to 0 and falls through to the deletion.
    if (Found == SectionBufferEntries.end() || --Found->second.NumUsers > 0)
    {
        return;
    }
    DeleteBuffers(Found->second.Buffers);
    SectionBufferEntries.erase(Found);
}

void FGLMeshCache::ReleaseSectionBuffers(FProceduralEntry& Entry)
{
    for (const uint64 Id : Entry.SectionIds)
    {
        ReleaseSectionBuffer(Id);
    }
    Entry.SectionIds.clear();
}

// Returns one draw per section, at the section's own index. While the component's revision stands
// still the cached list is returned untouched. After a change, sections are compared by data id,
// so only contents that are new to the cache get uploaded.
const std::vector<FGLSectionDraw>& FGLMeshCache::GetProceduralSections(const UProceduralMeshComponent& Component)
{
    FProceduralEntry& Entry = ProceduralEntries[FWeakObjectPtr(&Component)];
    if (Entry.bUploaded && Entry.Revision == Component.GetRenderStateRevision())
    {
        return Entry.Sections;
    }
    Entry.Revision = Component.GetRenderStateRevision();
    Entry.bUploaded = true;
    const std::size_t NumSections = static_cast<std::size_t>(Component.GetNumSections());
    // Newly drawn contents are taken before the old ones are let go, so contents that only moved
    // to another section stay on the GPU.
    std::vector<uint64> OldIds = std::move(Entry.SectionIds);
    // Padding with 0 gives each new section an old id to compare with. Going from 5 sections to 3
    // keeps 5 old ids, and the last two are released at the end; going from 2 to 4 pads to 4.
    OldIds.resize(std::max(OldIds.size(), NumSections), 0);
    Entry.SectionIds.assign(NumSections, 0);
    Entry.Sections.resize(NumSections);
    for (std::size_t Index = 0; Index < NumSections; ++Index)
    {
        const int32 SectionIndex = static_cast<int32>(Index);
        FGLSectionDraw& Draw = Entry.Sections[Index];
        const uint64 Id = Component.GetMeshSectionDataId(SectionIndex);
        // Same contents in the same place: the draw and the user count carry over. Clearing the
        // old id keeps the closing loop from releasing a user that is still needed.
        if (Id != 0 && Id == OldIds[Index] && SectionBufferEntries.contains(Id))
        {
            Entry.SectionIds[Index] = Id;
            OldIds[Index] = 0;
            continue;
        }
        // A section without geometry keeps this blank draw, so the positions of the others do not
        // shift.
        Draw = FGLSectionDraw();
        Draw.MaterialIndex = SectionIndex;
        if (const FSectionBufferEntry* const Buffer = AcquireSectionBuffer(Component, SectionIndex))
        {
            Entry.SectionIds[Index] = Id;
            Draw.VertexArray = Buffer->Buffers.VertexArray;
            Draw.NumIndices = Buffer->NumIndices;
            // An unsplit section leaves Chunks empty and is described by its vertex array and
            // index count alone.
            if (GLDrawChunks::IsSplit(Buffer->Chunks))
            {
                Draw.Chunks = Buffer->Chunks;
            }
        }
    }
    // What is left are users from the previous state. Contents that moved from section 0 to
    // section 1 went from one user to two above and return to one here, without an upload.
    for (const uint64 Id : OldIds)
    {
        if (Id != 0)
        {
            ReleaseSectionBuffer(Id);
        }
    }
    return Entry.Sections;
}

// Uploads the first LOD only. Returns null when the mesh has no render data, or when that LOD has
// no vertices or no indices.
FGLMeshCache::FStaticMeshEntry* FGLMeshCache::GetStaticMeshEntry(const UStaticMesh& Mesh)
{
    const FStaticMeshRenderData* const RenderData = Mesh.GetRenderData();
    if (!RenderData || RenderData->LODResources.empty())
    {
        return nullptr;
    }
    const FStaticMeshLODResources& LOD = RenderData->LODResources[0];
    if (LOD.Vertices.empty() || LOD.Indices.empty())
    {
        return nullptr;
    }
    FStaticMeshEntry& Entry = StaticMeshEntries[FWeakObjectPtr(&Mesh)];
    if (Entry.VertexBuffer && Entry.MeshRevision == Mesh.GetRenderRevision())
    {
        return &Entry;
    }
    if (!Entry.VertexBuffer)
    {
        glGenBuffers(1, &Entry.VertexBuffer);
        glGenBuffers(1, &Entry.IndexBuffer);
    }
    // Unbinding first keeps UploadIndices from swapping the index buffer of whichever vertex array
    // was bound last.
    glBindVertexArray(0);
    UploadVertices(Entry.VertexBuffer, LOD.Vertices);
    UploadIndices(Entry.IndexBuffer, LOD.Indices);
    ++NumUploads;
    Entry.MeshRevision = Mesh.GetRenderRevision();
    // The buffer names survive a new upload, so component entries cannot notice it from them. They
    // compare this counter instead and rebuild their sections and instance bounds.
    ++Entry.Generation;
    return &Entry;
}

// Returns null when the component has no mesh or the mesh has nothing to draw. Otherwise the
// cached draw is reused until the mesh, its uploaded generation or the component's own revision
// differs from what the entry was built from.
const FGLMeshCache::FStaticMeshDraw* FGLMeshCache::GetStaticMeshDraw(const UStaticMeshComponent& Component)
{
    const UStaticMesh* const Mesh = Component.GetStaticMesh();
    FStaticMeshEntry* const MeshEntry = Mesh ? GetStaticMeshEntry(*Mesh) : nullptr;
    if (!MeshEntry)
    {
        return nullptr;
    }
    const auto* const Instanced = Cast<const UInstancedStaticMeshComponent>(&Component);
    FStaticComponentEntry& Entry = StaticComponentEntries[FWeakObjectPtr(&Component)];
    // The pointer catches a component that was given another mesh, the generation a mesh whose
    // data was uploaded again.
    const bool bMeshChanged = Entry.Mesh != FWeakObjectPtr(Mesh) || Entry.MeshGeneration != MeshEntry->Generation;
    const bool bComponentChanged = Entry.Revision != Component.GetRenderStateRevision();
    if (Entry.bBuilt && !bMeshChanged && !bComponentChanged)
    {
        return &Entry.Draw;
    }
    if (!Entry.VertexArray)
    {
        glGenVertexArrays(1, &Entry.VertexArray);
    }
    glBindVertexArray(Entry.VertexArray);
    BindVertexLayout(MeshEntry->VertexBuffer, MeshEntry->IndexBuffer);
    Entry.Draw.bInstanced = Instanced != nullptr;
    Entry.Draw.NumInstances = 1;
    if (Instanced)
    {
        // Instances are stored run by run, each run starting a vertex array of its own.
        const std::vector<FInstancedStaticMeshInstanceData>& Instances = Instanced->GetInstances();
        const FBoxSphereBounds MeshBounds = Mesh->GetBounds();
        std::vector<FVector> Centers;
        std::vector<double> Radii;
        Centers.reserve(Instances.size());
        Radii.reserve(Instances.size());
        for (const FInstancedStaticMeshInstanceData& Instance : Instances)
        {
            Centers.push_back(Instance.Transform.TransformPosition(MeshBounds.Origin));
            // The largest axis scale keeps the sphere round the instance under uneven scaling: a
            // radius of 100 with scale (1, 2, 0.5) becomes 200.
            Radii.push_back(MeshBounds.SphereRadius * Instance.Transform.GetMaximumAxisScale());
        }
        std::vector<uint32> Order;
        Entry.Draw.InstanceChunks = GLDrawChunks::GroupSpheres(Centers, Radii, Order);
        std::vector<float> Matrices;
        Matrices.reserve(Instances.size() * 16);
        // The chunk ranges count positions in Order, so the matrices must be written in that order
        // and not in the component's.
        for (const uint32 InstanceIndex : Order)
        {
            const FMatrix Matrix = Instances[InstanceIndex].Transform.ToMatrixWithScale();
            for (int Row = 0; Row < 4; ++Row)
            {
                // Writing row by row gives each attribute slot one row of the engine matrix, which
                // is a column of the same map in GL's form (see
                // GLCoordinateFrame::FromEngineMatrix).
                for (int Column = 0; Column < 4; ++Column)
                {
                    Matrices.push_back(static_cast<float>(Matrix.M[Row][Column]));
                }
            }
        }
        if (!Entry.InstanceBuffer)
        {
            glGenBuffers(1, &Entry.InstanceBuffer);
        }
        glBindBuffer(GL_ARRAY_BUFFER, Entry.InstanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Matrices.size() * sizeof(float)), Matrices.data(),
                     GL_STATIC_DRAW);
        // The component's main array is still bound here and covers all instances from the first
        // on.
        BindInstanceLayout(Entry.InstanceBuffer, 0);
        Entry.Draw.NumInstances = Instanced->GetInstanceCount();
        ++NumUploads;
        // The arrays of the previous build go before new ones are made. The chunks that named them
        // were already replaced by GroupSpheres above.
        glDeleteVertexArrays(static_cast<GLsizei>(Entry.ChunkVertexArrays.size()), Entry.ChunkVertexArrays.data());
        Entry.ChunkVertexArrays.clear();
        if (GLDrawChunks::IsSplit(Entry.Draw.InstanceChunks))
        {
            // Gives a run its own array, with the instance attributes starting at Run.First. A
            // part's First also counts from the start of the whole buffer, so cells and parts are
            // handled alike. The name is noted in ChunkVertexArrays as well, which is the list
            // that deletion works from.
            const auto MakeRunArray = [&](FGLDrawChunk& Run)
            {
                glGenVertexArrays(1, &Run.VertexArray);
                Entry.ChunkVertexArrays.push_back(Run.VertexArray);
                glBindVertexArray(Run.VertexArray);
                BindVertexLayout(MeshEntry->VertexBuffer, MeshEntry->IndexBuffer);
                BindInstanceLayout(Entry.InstanceBuffer, Run.First);
            };
            for (FGLDrawChunk& Chunk : Entry.Draw.InstanceChunks)
            {
                MakeRunArray(Chunk);
                for (FGLDrawChunk& Part : Chunk.Parts)
                {
                    MakeRunArray(Part);
                }
            }
        }
        else
        {
            // One undivided run needs no array of its own; the main array already draws it.
            Entry.Draw.InstanceChunks.clear();
        }
    }
    // Later index buffer binds would otherwise alter the array bound last.
    glBindVertexArray(0);

    const FStaticMeshLODResources& LOD = Mesh->GetRenderData()->LODResources[0];
    Entry.Draw.Sections.clear();
    for (const FStaticMeshSection& Section : LOD.Sections)
    {
        FGLSectionDraw Draw;
        Draw.VertexArray = Entry.VertexArray;
        Draw.FirstIndex = Section.FirstIndex;
        Draw.NumIndices = Section.NumTriangles * 3;
        Draw.MaterialIndex = Section.MaterialIndex;
        // Leaves out empty sections and those that run past the index list: FirstIndex 30 with 10
        // triangles ends at 60 and needs at least 60 indices. The sum is made in size_t so that it
        // cannot wrap at 32 bits. Positions in Sections may thus differ from the mesh's, and
        // MaterialIndex is what ties a draw to its material.
        if (Draw.NumIndices > 0 && static_cast<std::size_t>(Draw.FirstIndex) + Draw.NumIndices <= LOD.Indices.size())
        {
            Entry.Draw.Sections.push_back(Draw);
        }
    }
    // Records the state this build was made from, which the next call compares against.
    Entry.Mesh = FWeakObjectPtr(Mesh);
    Entry.MeshGeneration = MeshEntry->Generation;
    Entry.Revision = Component.GetRenderStateRevision();
    Entry.bBuilt = true;
    return &Entry.Draw;
}

// Walks the weak keys and drops entries whose object is gone. Components come before meshes, so
// the vertex arrays are deleted ahead of the buffers they refer to. Section buffers have no loop
// here, since they go with their last user.
void FGLMeshCache::CollectGarbage()
{
    for (auto It = ProceduralEntries.begin(); It != ProceduralEntries.end();)
    {
        if (It->first.IsValid())
        {
            ++It;
            continue;
        }
        // Gives up this component's users only; contents that another component still draws stay
        // on the GPU.
        ReleaseSectionBuffers(It->second);
        It = ProceduralEntries.erase(It);
    }
    for (auto It = StaticComponentEntries.begin(); It != StaticComponentEntries.end();)
    {
        // A component whose mesh went is rebuilt against the new one; its arrays still name the
        // old buffers, so it goes with them.
        if (It->first.IsValid() && It->second.Mesh.IsValid())
        {
            ++It;
            continue;
        }
        DeleteComponentArrays(It->second);
        It = StaticComponentEntries.erase(It);
    }
    for (auto It = StaticMeshEntries.begin(); It != StaticMeshEntries.end();)
    {
        if (It->first.IsValid())
        {
            ++It;
            continue;
        }
        // Component entries built on this mesh were removed by the loop above, because their Mesh
        // pointer is no longer valid either.
        glDeleteBuffers(1, &It->second.VertexBuffer);
        glDeleteBuffers(1, &It->second.IndexBuffer);
        It = StaticMeshEntries.erase(It);
    }
}
