/*
 * Keeps a list of run-time mesh sections whose contents can be shared between components and are
 * copied only when edited. Each slot points at a buffer and records whether this component owns
 * it; owned contents change in place under a new id, while shared ones are first replaced by a
 * private buffer. New contents go through ResetSectionForNewContents, edits through EditSection.
 * ReleaseAllSections parks owned buffers and their memory by section index for later sections of
 * that index to pick up.
 */
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <algorithm>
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
} // namespace

// Grows the list one slot at a time, so asking for section 4 of an empty component also adds 0 to
// 3. The returned pointer leads into the vector and does not survive later growth.
UProceduralMeshComponent::FSectionSlot* UProceduralMeshComponent::FindOrAddSlot(int32 SectionIndex)
{
    if (SectionIndex < 0 || SectionIndex >= MaxSections)
    {
        return nullptr;
    }
    while (SectionIndex >= GetNumSections())
    {
        FSectionSlot Slot;
        const std::size_t Index = ProcMeshSections.size();
        // A parked holder is reused only when this list has the last reference; otherwise
        // rewriting it would change what another holder sees.
        if (Index < SpareBuffers.size() && SpareBuffers[Index] && SpareBuffers[Index].use_count() == 1)
        {
            Slot.Buffer = std::move(SpareBuffers[Index]);
            // The holder may still carry flags from its earlier use, and a back end may know its
            // old id, so both are replaced. No vertex memory is lost here: ReleaseAllSections has
            // already moved it to SpareSections.
            Slot.Buffer->Section = FProcMeshSection();
            Slot.Buffer->Id = FProcMeshSectionBuffer::TakeNewId();
        }
        else
        {
            Slot.Buffer.reset(new FProcMeshSectionBuffer());
        }
        ProcMeshSections.push_back(std::move(Slot));
    }
    return &ProcMeshSections[SectionIndex];
}

FProcMeshSection* UProceduralMeshComponent::ResetSectionForNewContents(int32 SectionIndex)
{
    FSectionSlot* const Slot = FindOrAddSlot(SectionIndex);
    if (!Slot)
    {
        return nullptr;
    }
    if (!Slot->bOwned)
    {
        // The shared contents stay with their other holders; this component starts afresh.
        Slot->Buffer.reset(new FProcMeshSectionBuffer());
        Slot->bOwned = true;
    }
    else
    {
        // A fresh buffer gets its id from the constructor; a kept one needs a new id here, or a
        // back end keyed on it would go on showing the old contents.
        Slot->Buffer->Id = FProcMeshSectionBuffer::TakeNewId();
    }
    ResetSectionForReuse(SectionIndex);
    return &Slot->Buffer->Section;
}

// Decides by bOwned, not by the reference count, so a section once shared is copied on its next
// edit even if the other holders are gone. An owned section takes a new id on each call, whether
// or not the caller then writes anything.
FProcMeshSection& UProceduralMeshComponent::EditSection(FSectionSlot& Slot)
{
    if (!Slot.bOwned)
    {
        std::shared_ptr<FProcMeshSectionBuffer> Copy(new FProcMeshSectionBuffer());
        Copy->Section = Slot.Buffer->Section;
        Slot.Buffer = std::move(Copy);
        Slot.bOwned = true;
    }
    else
    {
        Slot.Buffer->Id = FProcMeshSectionBuffer::TakeNewId();
    }
    // A copied section carries the visibility it was shared with, so this component's own flag is
    // written over it.
    Slot.Buffer->Section.bSectionVisible = Slot.bVisible;
    return Slot.Buffer->Section;
}

// Needs an existing, owned slot, since it writes straight into the buffer. The vectors are moved
// out first because Reset replaces the whole section and would drop their memory.
void UProceduralMeshComponent::ResetSectionForReuse(int32 SectionIndex)
{
    FSectionSlot& Slot = ProcMeshSections[SectionIndex];
    FProcMeshSection& Section = Slot.Buffer->Section;
    std::vector<FProcMeshVertex> Vertices = std::move(Section.ProcVertexBuffer);
    std::vector<uint32> Indices = std::move(Section.ProcIndexBuffer);
    if (SectionIndex < static_cast<int32>(SpareSections.size()))
    {
        FProcMeshSection& Spare = SpareSections[SectionIndex];
        // The roomier allocation wins, for vertices and indices separately: a fresh buffer with
        // capacity 0 takes over a spare of 900. The smaller one goes when Spare is reset below.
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
    // New contents start visible, even if the section they replace was hidden.
    Slot.bVisible = true;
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
    FProcMeshSection* const Section = ResetSectionForNewContents(SectionIndex);
    if (!Section)
    {
        return;
    }
    FillProcMeshSection_LinearColor(*Section, Vertices, Triangles, Normals, UV0, UV1, UV2, UV3, VertexColors, Tangents,
                                    bSRGBConversion);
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
    FProcMeshSection* const Section = ResetSectionForNewContents(SectionIndex);
    if (!Section)
    {
        return;
    }
    FillProcMeshSection(*Section, Vertices, Triangles, Normals, UV0, VertexColors, Tangents);
    Section->bEnableCollision = bCreateCollision;
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::UpdateMeshSection_LinearColor(
    int32 SectionIndex, const std::vector<FVector>& Vertices, const std::vector<FVector>& Normals,
    const std::vector<FVector2D>& UV0, const std::vector<FVector2D>& UV1, const std::vector<FVector2D>& UV2,
    const std::vector<FVector2D>& UV3, const std::vector<FLinearColor>& VertexColors,
    const std::vector<FProcMeshTangent>& Tangents, bool bSRGBConversion)
{
    // The mutable getter makes the section this component's own, under a new id, before the first
    // write, so other holders keep their vertices.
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
        // The count only rises: a section with two channels given a matching UV3 goes to 4, while
        // an update of UV0 alone keeps 2, since the stored UV1 values are still there.
        if (NumVerts > 0 && UVs[Channel]->size() == NumVerts && Section->NumUVChannels < Channel + 1)
        {
            Section->NumUVChannels = Channel + 1;
        }
    }
    // The box depends on positions alone, so other updates skip this pass. It is rebuilt from
    // empty because adding to the old box could never shrink it.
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
    // Only an existing section is cleared, so no slot is added and the pointer below cannot be
    // null. The slot keeps its place, so later sections keep their indices, and it becomes visible
    // again.
    if (SectionIndex >= 0 && SectionIndex < GetNumSections())
    {
        ResetSectionForNewContents(SectionIndex)->Reset();
        MarkRenderStateDirty();
    }
}

void UProceduralMeshComponent::ClearAllMeshSections()
{
    ReleaseAllSections();
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::ReleaseAllSections()
{
    if (SpareSections.size() < ProcMeshSections.size())
    {
        SpareSections.resize(ProcMeshSections.size());
    }
    if (SpareBuffers.size() < ProcMeshSections.size())
    {
        SpareBuffers.resize(ProcMeshSections.size());
    }
    for (std::size_t Index = 0; Index < ProcMeshSections.size(); ++Index)
    {
        FSectionSlot& Slot = ProcMeshSections[Index];
        // Others may be showing this buffer, so its memory is not taken; dropping the slot
        // releases only this component's reference.
        if (!Slot.bOwned)
        {
            continue;
        }
        FProcMeshSection& Spare = SpareSections[Index];
        // The contents must leave before the holder, as Slot.Buffer is null after the move below.
        // The clears keep the capacity, which is what the next section reuses.
        Spare = std::move(Slot.Buffer->Section);
        Spare.ProcVertexBuffer.clear();
        Spare.ProcIndexBuffer.clear();
        SpareBuffers[Index] = std::move(Slot.Buffer);
    }
    ProcMeshSections.clear();
}

void UProceduralMeshComponent::SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility)
{
    if (SectionIndex < 0 || SectionIndex >= GetNumSections())
    {
        return;
    }
    FSectionSlot& Slot = ProcMeshSections[SectionIndex];
    if (Slot.bVisible == bNewVisibility)
    {
        return;
    }
    Slot.bVisible = bNewVisibility;
    // Shared contents are not written, as that would alter what other components hold; the slot's
    // flag alone carries this component's choice.
    if (Slot.bOwned)
    {
        Slot.Buffer->Section.bSectionVisible = bNewVisibility;
    }
    // Not a data change: the section's id stays, so nothing is uploaded again.
    BumpRenderStateRevision();
}

bool UProceduralMeshComponent::IsMeshSectionVisible(int32 SectionIndex) const
{
    return SectionIndex >= 0 && SectionIndex < GetNumSections() && ProcMeshSections[SectionIndex].bVisible;
}

// The pointer leads into the heap buffer, so adding sections does not move it. Do not write
// through it after ShareMeshSection, as the change would reach the other holders; ask again to get
// a private copy.
FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex)
{
    return SectionIndex >= 0 && SectionIndex < GetNumSections() ? &EditSection(ProcMeshSections[SectionIndex])
                                                                : nullptr;
}

const FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex) const
{
    return SectionIndex >= 0 && SectionIndex < GetNumSections() ? &ProcMeshSections[SectionIndex].Buffer->Section
                                                                : nullptr;
}

void UProceduralMeshComponent::SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section)
{
    FProcMeshSection* const Target = ResetSectionForNewContents(SectionIndex);
    if (!Target)
    {
        return;
    }
    // Taken through the same checks as a created section, so the index invariant holds.
    *Target = Section;
    SanitizeProcMeshSection(*Target);
    // The given section's own flag decides, replacing the true set by the reset.
    ProcMeshSections[SectionIndex].bVisible = Target->bSectionVisible;
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::SetSharedMeshSection(int32 SectionIndex,
                                                    std::shared_ptr<const FProcMeshSectionBuffer> Buffer, bool bVisible)
{
    FSectionSlot* const Found = FindOrAddSlot(SectionIndex);
    if (!Found)
    {
        return;
    }
    FSectionSlot& Slot = *Found;
    if (Buffer)
    {
        // Never written through: an edit copies first because the slot is not owned.
        Slot.Buffer = std::const_pointer_cast<FProcMeshSectionBuffer>(std::move(Buffer));
        Slot.bOwned = false;
    }
    else
    {
        // The slot exists already, so this call does not grow the vector and the reference Slot
        // stays valid.
        ResetSectionForNewContents(SectionIndex)->Reset();
    }
    // Comes after the reset above, which sets bVisible to true.
    Slot.bVisible = bVisible;
    MarkRenderStateDirty();
}

void UProceduralMeshComponent::SetSharedMeshSections(
    std::span<const std::shared_ptr<const FProcMeshSectionBuffer>> Buffers, const std::shared_ptr<const void>& Holder,
    int32 VisibleCount)
{
    // Starts from an empty list, so each pass of the loop adds exactly the slot at Index.
    ReleaseAllSections();
    const std::size_t Count = std::min(Buffers.size(), static_cast<std::size_t>(MaxSections));
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        const std::shared_ptr<const FProcMeshSectionBuffer>& Buffer = Buffers[Index];
        FSectionSlot* Slot = nullptr;
        if (Buffer)
        {
            // No buffer of the slot's own: it would only be thrown away.
            Slot = &ProcMeshSections.emplace_back();
            // The aliasing constructor points at the buffer but counts references on Holder, so
            // Holder must itself keep each of the buffers alive.
            Slot->Buffer = std::const_pointer_cast<FProcMeshSectionBuffer>(
                Holder ? std::shared_ptr<const FProcMeshSectionBuffer>(Holder, Buffer.get()) : Buffer);
            Slot->bOwned = false;
        }
        else
        {
            Slot = FindOrAddSlot(static_cast<int32>(Index));
        }
        // Compared as signed values: a VisibleCount of 2 shows sections 0 and 1, and a negative
        // one shows none, where an unsigned comparison would show them all.
        Slot->bVisible = static_cast<int64>(Index) < VisibleCount;
        if (Slot->bOwned)
        {
            Slot->Buffer->Section.bSectionVisible = Slot->bVisible;
        }
    }
    MarkRenderStateDirty();
}

std::shared_ptr<const FProcMeshSectionBuffer> UProceduralMeshComponent::ShareMeshSection(int32 SectionIndex)
{
    if (SectionIndex < 0 || SectionIndex >= GetNumSections())
    {
        return nullptr;
    }
    FSectionSlot& Slot = ProcMeshSections[SectionIndex];
    // The slot stays unowned until its next edit or new contents, even if the receiver drops the
    // pointer at once.
    Slot.bOwned = false;
    return Slot.Buffer;
}

// 0 cannot clash with a real id, as TakeNewId starts at 1. Showing or hiding a section leaves its
// id as it is.
uint64 UProceduralMeshComponent::GetMeshSectionDataId(int32 SectionIndex) const
{
    return SectionIndex >= 0 && SectionIndex < GetNumSections() ? ProcMeshSections[SectionIndex].Buffer->Id : 0;
}

FBoxSphereBounds UProceduralMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    FBox LocalBox;
    // Hidden sections count too, so toggling visibility does not change the bounds.
    for (const FSectionSlot& Slot : ProcMeshSections)
    {
        const FProcMeshSection& Section = Slot.Buffer->Section;
        if (Section.SectionLocalBox.bIsValid)
        {
            LocalBox += Section.SectionLocalBox;
        }
    }
    // With no valid box in any section, the bounds shrink to a point at the component's location.
    if (!LocalBox.bIsValid)
    {
        return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
    }
    return FBoxSphereBounds(LocalBox).TransformBy(LocalToWorld);
}
