#pragma once

#include "Core/Math/Transform.h"
#include "Render/Mesh/StaticMeshComponent.h"

#include <span>
#include <vector>

struct FInstancedStaticMeshInstanceData
{
    // Relative to the component.
    FTransform Transform;
};

// Draws its static mesh once per instance. Instances are kept in the component's space and
// addressed by index; removal either shifts the later instances down (the default) or, with
// bSupportRemoveAtSwap, moves the last instance into the freed index so no other index changes.
class UInstancedStaticMeshComponent : public UStaticMeshComponent
{
    DECLARE_CLASS(UInstancedStaticMeshComponent, UStaticMeshComponent)

    bool bSupportRemoveAtSwap = false;

    // The new instance's index. bWorldSpace: the transform is a world transform.
    int32 AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
    // The new indices when asked for, else an empty array.
    std::vector<int32> AddInstances(const std::vector<FTransform>& InstanceTransforms, bool bShouldReturnIndices,
                                    bool bWorldSpace = false);
    // False for an index that is not an instance. With bSupportRemoveAtSwap it takes the same time
    // however many instances there are, and the bounds shrink only with the next
    // MarkRenderStateDirty.
    bool RemoveInstance(int32 InstanceIndex);
    // Removed from the highest index down, so the indices given stay meaningful; false when any
    // index is not an instance (the valid ones are still removed).
    bool RemoveInstances(const std::vector<int32>& InstancesToRemove);
    // Without bMarkRenderStateDirty the change reaches the component's bounds and the back ends
    // with the next MarkRenderStateDirty, so that moving many instances stays linear; the
    // instance's own transform and bounds read the new value at once.
    bool UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform, bool bWorldSpace = false,
                                 bool bMarkRenderStateDirty = false, bool bTeleport = false);
    // The instances from StartInstanceIndex on, in one pass; with bMarkRenderStateDirty the bounds
    // are recomputed once at the end. False, with nothing changed, for a range past the last instance.
    bool BatchUpdateInstancesTransforms(int32 StartInstanceIndex, std::span<const FTransform> NewInstancesTransforms,
                                        bool bWorldSpace = false, bool bMarkRenderStateDirty = false,
                                        bool bTeleport = false);
    bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace = false) const;
    void ClearInstances();

    int32 GetInstanceCount() const { return static_cast<int32>(PerInstanceSMData.size()); }
    bool IsValidInstance(int32 InstanceIndex) const { return InstanceIndex >= 0 && InstanceIndex < GetInstanceCount(); }
    const std::vector<FInstancedStaticMeshInstanceData>& GetInstances() const { return PerInstanceSMData; }

    // World bounds of one instance's mesh; false without a built mesh or such an instance.
    bool GetInstanceBounds(int32 InstanceIndex, FBoxSphereBounds& OutBounds) const;
    // Indices whose world bounds touch Box (world space).
    std::vector<int32> GetInstancesOverlappingBox(const FBox& Box) const;

    // The union of the instances' bounds; the component's location when it has none.
    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    FTransform ToRelative(const FTransform& Transform, bool bWorldSpace) const;
    // Adding only grows the bounds, so they are extended instead of recomputed.
    void AppendInstance(const FTransform& RelativeTransform);

    std::vector<FInstancedStaticMeshInstanceData> PerInstanceSMData;
};
