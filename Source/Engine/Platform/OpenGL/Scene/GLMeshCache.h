#pragma once

#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"
#include "Platform/OpenGL/Scene/GLDrawChunks.h"

#include <epoxy/gl.h>

#include <unordered_map>
#include <vector>

class UProceduralMeshComponent;
class UStaticMesh;
class UStaticMeshComponent;

// Vertex attribute slots shared by every mesh program (see Content/Shaders/ForwardVertex.glsl).
namespace GLVertexAttribute
{
inline constexpr GLuint Position = 0;
inline constexpr GLuint Normal = 1;
inline constexpr GLuint Color = 2;
inline constexpr GLuint UV0 = 3;
inline constexpr GLuint UV1 = 4;
// Four consecutive slots: the instance-to-component matrix, one column each.
inline constexpr GLuint InstanceColumn0 = 5;
} // namespace GLVertexAttribute

// One run of triangles ready to draw with glDrawElements(Instanced).
struct FGLSectionDraw
{
    GLuint VertexArray = 0;
    uint32 FirstIndex = 0;
    uint32 NumIndices = 0;
    int32 MaterialIndex = 0;
    // Procedural sections: the runs the triangles were grouped into (indices relative to the
    // buffer, together covering FirstIndex..FirstIndex + NumIndices); empty to draw it whole.
    std::vector<FGLDrawChunk> Chunks;
};

// GPU copies of the engine's mesh data. Procedural sections are uploaded by contents id, once for
// every component showing them, and again only when a component's section takes a new id (a
// visibility change uploads nothing); static meshes when their built data changes (they carry no revision, so
// the size and storage of level 0 are compared); instance transforms of instanced components with
// the component's revision. Only level of detail 0 is drawn. Copies whose object was destroyed
// are freed by CollectGarbage.
class FGLMeshCache
{
public:
    FGLMeshCache() = default;
    ~FGLMeshCache();
    FGLMeshCache(const FGLMeshCache&) = delete;
    FGLMeshCache& operator=(const FGLMeshCache&) = delete;

    // One entry per section of the component, in section order (empty sections draw nothing).
    const std::vector<FGLSectionDraw>& GetProceduralSections(const UProceduralMeshComponent& Component);

    struct FStaticMeshDraw
    {
        std::vector<FGLSectionDraw> Sections;
        // 1 for a plain static mesh component; the instance count for an instanced one.
        int32 NumInstances = 0;
        bool bInstanced = false;
        // Instanced components: the instances grouped into runs, each with its vertex array.
        std::vector<FGLDrawChunk> InstanceChunks;
    };
    // Null when the component has no built mesh.
    const FStaticMeshDraw* GetStaticMeshDraw(const UStaticMeshComponent& Component);

    void CollectGarbage();

    // Buffer uploads since the cache was made, for tests of the revision rules.
    int32 GetNumUploads() const { return NumUploads; }

private:
    struct FGpuBuffers
    {
        GLuint VertexBuffer = 0;
        GLuint IndexBuffer = 0;
        GLuint VertexArray = 0;
    };

    struct FProceduralEntry
    {
        uint32 Revision = 0;
        bool bUploaded = false;
        // The contents id each section draws, 0 for none.
        std::vector<uint64> SectionIds;
        std::vector<FGLSectionDraw> Sections;
    };

    // One upload of one section's contents, freed when the last component drawing it lets go.
    struct FSectionBufferEntry
    {
        FGpuBuffers Buffers;
        uint32 NumIndices = 0;
        int32 NumUsers = 0;
        std::vector<FGLDrawChunk> Chunks;
    };

    struct FStaticMeshEntry
    {
        uint32 MeshRevision = 0;
        // Moves on every upload, so component vertex arrays know to rebuild.
        uint32 Generation = 0;
        GLuint VertexBuffer = 0;
        GLuint IndexBuffer = 0;
    };

    struct FStaticComponentEntry
    {
        FWeakObjectPtr Mesh;
        uint32 MeshGeneration = 0;
        uint32 Revision = 0;
        bool bBuilt = false;
        GLuint VertexArray = 0;
        GLuint InstanceBuffer = 0;
        FStaticMeshDraw Draw;
        // The instance runs' own vertex arrays.
        std::vector<GLuint> ChunkVertexArrays;
    };

    FStaticMeshEntry* GetStaticMeshEntry(const UStaticMesh& Mesh);
    static void DeleteBuffers(FGpuBuffers& Buffers);
    static void DeleteComponentArrays(FStaticComponentEntry& Entry);
    // Null for a section with nothing to draw.
    const FSectionBufferEntry* AcquireSectionBuffer(const UProceduralMeshComponent& Component, int32 SectionIndex);
    void ReleaseSectionBuffer(uint64 Id);
    void ReleaseSectionBuffers(FProceduralEntry& Entry);

    std::unordered_map<FWeakObjectPtr, FProceduralEntry> ProceduralEntries;
    std::unordered_map<uint64, FSectionBufferEntry> SectionBufferEntries;
    std::unordered_map<FWeakObjectPtr, FStaticMeshEntry> StaticMeshEntries;
    std::unordered_map<FWeakObjectPtr, FStaticComponentEntry> StaticComponentEntries;
    int32 NumUploads = 0;
};
