#pragma once

#include "Render/Mesh/MeshComponent.h"
#include "Render/Mesh/ProcMeshSection.h"

#include <memory>
#include <span>
#include <vector>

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
    // Null for a section that does not exist. The mutable form is for editing: a shared section is
    // copied first, and the section counts as changed (call MarkRenderStateDirty after editing).
    // Read through the const form, which never copies.
    FProcMeshSection* GetProcMeshSection(int32 SectionIndex);
    const FProcMeshSection* GetProcMeshSection(int32 SectionIndex) const;
    void SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section);

    // Shows Buffer (null: an empty section) as section SectionIndex without copying it; this
    // component's visibility of it is bVisible.
    void SetSharedMeshSection(int32 SectionIndex, std::shared_ptr<const FProcMeshSectionBuffer> Buffer, bool bVisible);
    // Replaces every section by Buffers in order without copying them, the first VisibleCount
    // visible, with one refresh of bounds and collision for the lot. With a Holder, each section
    // holds Holder rather than its buffer alone (the buffers then live as long as it does). A null
    // buffer is an empty section; buffers past MaxSections are left out.
    void SetSharedMeshSections(std::span<const std::shared_ptr<const FProcMeshSectionBuffer>> Buffers,
                               const std::shared_ptr<const void>& Holder, int32 VisibleCount);
    // The section's contents for other components to show; from then on this component copies
    // before editing them. Null for a section that does not exist.
    std::shared_ptr<const FProcMeshSectionBuffer> ShareMeshSection(int32 SectionIndex);
    // Unique per contents for the process, so back ends key uploads by it; 0 for no section.
    uint64 GetMeshSectionDataId(int32 SectionIndex) const;

    // One material element per section.
    int32 GetNumMaterials() const override { return GetNumSections(); }

    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

    // Collision settings, kept as data for the collision layer.
    bool bUseComplexAsSimpleCollision = true;
    bool bUseAsyncCooking = false;

private:
    struct FSectionSlot
    {
        // Never null.
        std::shared_ptr<FProcMeshSectionBuffer> Buffer;
        // False while others may hold Buffer: it is then copied before an edit.
        bool bOwned = true;
        bool bVisible = true;
    };

    // Empties the component, keeping the owned sections' memory as spares.
    void ReleaseAllSections();
    // Null past MaxSections; earlier missing slots become empty sections.
    FSectionSlot* FindOrAddSlot(int32 SectionIndex);
    // The section made this component's own, under a new id, for an edit.
    FProcMeshSection& EditSection(FSectionSlot& Slot);
    // An empty section of this component's own under a new id, keeping its buffers' memory (or
    // a spare's); null past MaxSections.
    FProcMeshSection* ResetSectionForNewContents(int32 SectionIndex);
    void ResetSectionForReuse(int32 SectionIndex);

    std::vector<FSectionSlot> ProcMeshSections;
    // Emptied buffers of cleared or replaced sections, by index, whose memory the next section of
    // that index reuses: a rebuild then does not fault in fresh pages for every vertex.
    std::vector<FProcMeshSection> SpareSections;
    // The section holders themselves, by index, once nobody else holds them: a card that clears
    // and rebuilds its one section every frame change then allocates nothing.
    std::vector<std::shared_ptr<FProcMeshSectionBuffer>> SpareBuffers;
};
