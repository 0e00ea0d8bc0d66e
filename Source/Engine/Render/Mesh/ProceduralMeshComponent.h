#pragma once

#include "Core/Math/Box.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Render/Mesh/MeshComponent.h"
#include "Render/Mesh/ProcMeshTangent.h"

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
    bool bSectionVisible = true;
    // 1 + the highest UV set given with one entry per vertex (UV0 always counts).
    int32 NumUVChannels = 1;

    void Reset() { *this = FProcMeshSection(); }
};

// A mesh whose sections are made at run time from arrays. Per-vertex arrays are used only when
// they hold exactly one entry per position; otherwise that attribute takes its default (normal
// +Z, tangent +X, colour white, UV zero). Triangle indices are read in threes; a trailing partial
// triangle and every triangle with an index outside the vertices are dropped.
class UProceduralMeshComponent : public UMeshComponent
{
    DECLARE_CLASS(UProceduralMeshComponent, UMeshComponent)

    // Section indices above this are refused rather than grown into.
    static constexpr int32 MaxSections = 65536;

    // Replaces section SectionIndex (earlier missing sections become empty). Colours are
    // quantised to bytes, through the sRGB curve when bSRGBConversion is set.
    void CreateMeshSection_LinearColor(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                       const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                                       const std::vector<FVector2D>& UV0, const std::vector<FVector2D>& UV1,
                                       const std::vector<FVector2D>& UV2, const std::vector<FVector2D>& UV3,
                                       const std::vector<FLinearColor>& VertexColors,
                                       const std::vector<FProcMeshTangent>& Tangents, bool bCreateCollision,
                                       bool bSRGBConversion = false);
    void CreateMeshSection_LinearColor(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                       const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                                       const std::vector<FVector2D>& UV0, const std::vector<FLinearColor>& VertexColors,
                                       const std::vector<FProcMeshTangent>& Tangents, bool bCreateCollision,
                                       bool bSRGBConversion = false);
    // Colours taken as bytes as they are.
    void CreateMeshSection(int32 SectionIndex, const std::vector<FVector>& Vertices,
                           const std::vector<int32>& Triangles, const std::vector<FVector>& Normals,
                           const std::vector<FVector2D>& UV0, const std::vector<FColor>& VertexColors,
                           const std::vector<FProcMeshTangent>& Tangents, bool bCreateCollision);

    // Changes the vertices of an existing section in place; the triangles stay. Each array is used
    // only when it has one entry per existing vertex, so an empty Vertices array updates, say, the
    // colours alone. Nothing happens for a section that does not exist.
    void UpdateMeshSection_LinearColor(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                       const std::vector<FVector>& Normals, const std::vector<FVector2D>& UV0,
                                       const std::vector<FVector2D>& UV1, const std::vector<FVector2D>& UV2,
                                       const std::vector<FVector2D>& UV3, const std::vector<FLinearColor>& VertexColors,
                                       const std::vector<FProcMeshTangent>& Tangents, bool bSRGBConversion = false);
    void UpdateMeshSection_LinearColor(int32 SectionIndex, const std::vector<FVector>& Vertices,
                                       const std::vector<FVector>& Normals, const std::vector<FVector2D>& UV0,
                                       const std::vector<FLinearColor>& VertexColors,
                                       const std::vector<FProcMeshTangent>& Tangents, bool bSRGBConversion = false);

    // Empties the section but keeps its slot (and the section count).
    void ClearMeshSection(int32 SectionIndex);
    void ClearAllMeshSections();
    void SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility);
    bool IsMeshSectionVisible(int32 SectionIndex) const;

    int32 GetNumSections() const { return static_cast<int32>(ProcMeshSections.size()); }
    // Null for a section that does not exist.
    FProcMeshSection* GetProcMeshSection(int32 SectionIndex);
    const FProcMeshSection* GetProcMeshSection(int32 SectionIndex) const;
    void SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section);

    // One material element per section.
    int32 GetNumMaterials() const override { return GetNumSections(); }

    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

    // Collision settings, kept as data for the collision layer.
    bool bUseComplexAsSimpleCollision = true;
    bool bUseAsyncCooking = false;

private:
    FProcMeshSection* FindOrAddSection(int32 SectionIndex);
    // Resets the section for new contents, keeping its buffers' memory (or a spare's).
    void ResetSectionForReuse(int32 SectionIndex);

    std::vector<FProcMeshSection> ProcMeshSections;
    // Emptied buffers of cleared or replaced sections, by index, whose memory the next section of
    // that index reuses: a rebuild then does not fault in fresh pages for every vertex.
    std::vector<FProcMeshSection> SpareSections;
};
