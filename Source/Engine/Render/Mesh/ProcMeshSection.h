#pragma once

#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Render/Mesh/ProcMeshTangent.h"

#include <memory>
#include <vector>

struct FProcMeshVertex
{
    FVector Position = FVector::ZeroVector;
    FVector Normal = FVector(0.0, 0.0, 1.0);
    FProcMeshTangent Tangent;
    // The bytes a back end uploads and a shader reads as byte / 255, without decoding.
    FColor Color = FColor::White;
    FVector2D UV0 = FVector2D::ZeroVector;
    FVector2D UV1 = FVector2D::ZeroVector;
    FVector2D UV2 = FVector2D::ZeroVector;
    FVector2D UV3 = FVector2D::ZeroVector;
};

struct FProcMeshSection
{
    std::vector<FProcMeshVertex> ProcVertexBuffer;
    // Three per triangle, every one below the vertex count.
    std::vector<uint32> ProcIndexBuffer;
    FBox SectionLocalBox;
    // Kept for the collision layer, which makes a triangle mesh of the section when set.
    bool bEnableCollision = false;
    // For a section shown by several components, the visibility it was shared with; each
    // component's own is its IsMeshSectionVisible.
    bool bSectionVisible = true;
    // 1 + the highest UV set given with one entry per vertex (UV0 always counts).
    int32 NumUVChannels = 1;

    void Reset() { *this = FProcMeshSection(); }
};

// Fills Section from arrays by the procedural mesh's rules: a per-vertex array applies only with
// one entry per position, and triangles reading outside the vertices are dropped. The section's
// buffers keep their memory. Colours are quantised to bytes, through the sRGB curve when asked.
void FillProcMeshSection_LinearColor(FProcMeshSection& Section, const std::vector<FVector>& Vertices,
                                     const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                                     const std::vector<FVector2D>& UV0, const std::vector<FVector2D>& UV1,
                                     const std::vector<FVector2D>& UV2, const std::vector<FVector2D>& UV3,
                                     const std::vector<FLinearColor>& VertexColors,
                                     const std::vector<FProcMeshTangent>& Tangents, bool bSRGBConversion);
// Colours taken as bytes as they are; one UV set.
void FillProcMeshSection(FProcMeshSection& Section, const std::vector<FVector>& Vertices,
                         const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                         const std::vector<FVector2D>& UV0, const std::vector<FColor>& VertexColors,
                         const std::vector<FProcMeshTangent>& Tangents);
// Drops triangles reading outside the vertices and recomputes the box: for sections put together
// by hand.
void SanitizeProcMeshSection(FProcMeshSection& Section);

// A section's contents as many components may show them at once. Immutable once made: a component
// asked to edit a shared section edits its own copy. The id is unique to these contents for the
// process, so a back end can upload a buffer once and know when it changed.
class FProcMeshSectionBuffer
{
public:
    // Sanitised like a section set by hand.
    static std::shared_ptr<const FProcMeshSectionBuffer> Make(FProcMeshSection Section);

    const FProcMeshSection& GetSection() const { return Section; }
    uint64 GetId() const { return Id; }

private:
    friend class UProceduralMeshComponent;

    FProcMeshSectionBuffer() : Id(TakeNewId()) {}
    static uint64 TakeNewId();

    FProcMeshSection Section;
    uint64 Id;
};
