/*
 * Keeps an array of component-relative transforms in step with three things derived from it: the
 * collision bodies, the component's bounds and the render revision. Adding updates all three for
 * the new instance alone, while a shifting removal, a clear or an update that asks for it goes
 * through MarkRenderStateDirty, which rebuilds them from the whole array. Swap removal and
 * deferred updates refresh only the affected bodies and leave the bounds for later. World
 * transforms are converted on the way in and back on the way out, and the bounds are computed in
 * world space.
 */
#include "Render/Mesh/InstancedStaticMeshComponent.h"

#include "Collision/MeshCollision.h"
#include "Render/Mesh/StaticMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

IMPLEMENT_CLASS(UInstancedStaticMeshComponent);

namespace
{
// Grows Min and Max by a moved box: its centre moved, its half size through the absolute scaled
// rotation. Whole crowds move every frame, and this is far cheaper than moving eight corners.
void AddMovedBox(const FVector& Centre, const FVector& Extent, const FTransform& Transform, FVector& Min, FVector& Max)
{
    const FQuat& Q = Transform.GetRotation();
    const FVector& S = Transform.GetScale3D();
    const FVector& T = Transform.GetTranslation();
    const double Cx = Centre.X * S.X, Cy = Centre.Y * S.Y, Cz = Centre.Z * S.Z;
    // A mirroring scale is negative, but a half size must not be: an extent of 10 under a scale of
    // -2 gives 20, while the centre above keeps the sign.
    const double Ex = Extent.X * std::fabs(S.X), Ey = Extent.Y * std::fabs(S.Y), Ez = Extent.Z * std::fabs(S.Z);
    FVector Moved;
    FVector Half;
    // With X and Y zero a unit quaternion turns about Z only, so C and Sn below are the cosine and
    // sine of the yaw. At 90 degrees Z and W are both about 0.7071, giving C = 0 and Sn = 1, and a
    // half size of 10 by 2 becomes 2 by 10.
    if (Q.X == 0.0 && Q.Y == 0.0)
    {
        // A yaw alone (crowds and traffic): the same sums without the terms that are zero.
        const double C = 1.0 - 2.0 * (Q.Z * Q.Z), Sn = 2.0 * (Q.W * Q.Z);
        Moved = FVector(C * Cx - Sn * Cy + T.X, Sn * Cx + C * Cy + T.Y, Cz + T.Z);
        Half = FVector(std::fabs(C) * Ex + std::fabs(Sn) * Ey, std::fabs(Sn) * Ex + std::fabs(C) * Ey, Ez);
    }
    else
    {
        // The products are shared by the nine matrix entries below, which are a rotation only for
        // a unit quaternion.
        const double XX = Q.X * Q.X, YY = Q.Y * Q.Y, ZZ = Q.Z * Q.Z;
        const double XY = Q.X * Q.Y, XZ = Q.X * Q.Z, YZ = Q.Y * Q.Z;
        const double WX = Q.W * Q.X, WY = Q.W * Q.Y, WZ = Q.W * Q.Z;
        // The rotation's matrix, row by row.
        const double R00 = 1.0 - 2.0 * (YY + ZZ), R01 = 2.0 * (XY - WZ), R02 = 2.0 * (XZ + WY);
        const double R10 = 2.0 * (XY + WZ), R11 = 1.0 - 2.0 * (XX + ZZ), R12 = 2.0 * (YZ - WX);
        const double R20 = 2.0 * (XZ - WY), R21 = 2.0 * (YZ + WX), R22 = 1.0 - 2.0 * (XX + YY);
        Moved = FVector(R00 * Cx + R01 * Cy + R02 * Cz + T.X, R10 * Cx + R11 * Cy + R12 * Cz + T.Y,
                        R20 * Cx + R21 * Cy + R22 * Cz + T.Z);
        // Along each axis the farthest corner is the one whose three terms all have the same sign,
        // so summing absolute values gives the exact half size of the enclosing box without
        // visiting the corners.
        Half = FVector(std::fabs(R00) * Ex + std::fabs(R01) * Ey + std::fabs(R02) * Ez,
                       std::fabs(R10) * Ex + std::fabs(R11) * Ey + std::fabs(R12) * Ez,
                       std::fabs(R20) * Ex + std::fabs(R21) * Ey + std::fabs(R22) * Ez);
    }
    // The running value has to stay the first argument: std::min and std::max return it when the
    // comparison with a NaN is false, so an instance with a NaN transform doesn't spoil the bounds
    // of the others.
    Min.X = std::min(Min.X, Moved.X - Half.X);
    Min.Y = std::min(Min.Y, Moved.Y - Half.Y);
    Min.Z = std::min(Min.Z, Moved.Z - Half.Z);
    Max.X = std::max(Max.X, Moved.X + Half.X);
    Max.Y = std::max(Max.Y, Moved.Y + Half.Y);
    Max.Z = std::max(Max.Z, Moved.Z + Half.Z);
}
} // namespace

FTransform UInstancedStaticMeshComponent::ToRelative(const FTransform& Transform, bool bWorldSpace) const
{
    // Undoes the multiplication in GetInstanceTransform: with an unrotated, unscaled component at
    // X = 100, a world X of 130 is stored as 30.
    return bWorldSpace ? Transform.GetRelativeTransform(GetComponentTransform()) : Transform;
}

void UInstancedStaticMeshComponent::AppendInstance(const FTransform& RelativeTransform)
{
    // Has to come first, since the collision refresh and the bounds below read the instance back
    // by its index.
    PerInstanceSMData.push_back({RelativeTransform});
    // Collision glue: the new instance collides at once.
    RefreshInstanceCollision(*this, GetInstanceCount() - 1);
    FBoxSphereBounds InstanceBounds;
    // Without a built mesh there is nothing to enclose, and the bounds stay as they are.
    if (GetInstanceBounds(GetInstanceCount() - 1, InstanceBounds))
    {
        // The first instance replaces the bounds instead of joining them, because an empty
        // component's bounds are a point at its location that the instances need not be near.
        Bounds = GetInstanceCount() == 1 ? InstanceBounds : Bounds + InstanceBounds;
    }
}

int32 UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform, bool bWorldSpace)
{
    AppendInstance(ToRelative(InstanceTransform, bWorldSpace));
    // A bump is enough here: AppendInstance has already brought the bounds and the collision up to
    // date, and MarkRenderStateDirty would walk all the instances again.
    BumpRenderStateRevision();
    return GetInstanceCount() - 1;
}

std::vector<int32> UInstancedStaticMeshComponent::AddInstances(const std::vector<FTransform>& InstanceTransforms,
                                                               bool bShouldReturnIndices, bool bWorldSpace)
{
    std::vector<int32> Indices;
    for (const FTransform& Transform : InstanceTransforms)
    {
        AppendInstance(ToRelative(Transform, bWorldSpace));
        if (bShouldReturnIndices)
        {
            Indices.push_back(GetInstanceCount() - 1);
        }
    }
    // Once for the whole batch, so a back end sees a single change.
    BumpRenderStateRevision();
    return Indices;
}

bool UInstancedStaticMeshComponent::RemoveInstance(int32 InstanceIndex)
{
    if (!IsValidInstance(InstanceIndex))
    {
        return false;
    }
    if (bSupportRemoveAtSwap)
    {
        // With five instances, removing index 1 puts instance 4 there and leaves 0, 2 and 3 alone.
        // Removing the last index copies it onto itself before the pop.
        PerInstanceSMData[InstanceIndex] = PerInstanceSMData.back();
        PerInstanceSMData.pop_back();
        // Collision glue: only the instance that moved and the freed last index change, so a
        // removal stays constant-time; the bounds keep enclosing what is left until the next
        // MarkRenderStateDirty.
        RefreshInstanceCollision(*this, InstanceIndex);
        // After the pop the count equals the index that was just freed.
        RemoveInstanceCollisionFrom(*this, GetInstanceCount());
        BumpRenderStateRevision();
        return true;
    }
    PerInstanceSMData.erase(PerInstanceSMData.begin() + InstanceIndex);
    // Every later instance now has an index one lower, so bodies kept by index are refreshed as a
    // whole, and the bounds are recomputed.
    MarkRenderStateDirty();
    return true;
}

bool UInstancedStaticMeshComponent::RemoveInstances(const std::vector<int32>& InstancesToRemove)
{
    std::vector<int32> Sorted = InstancesToRemove;
    // Highest first works for both kinds of removal, as neither touches an index below the one
    // removed. Taking 1 and 3 out of five, 3 goes first and 1 still names the same instance.
    std::sort(Sorted.begin(), Sorted.end(), std::greater<int32>());
    Sorted.erase(std::unique(Sorted.begin(), Sorted.end()), Sorted.end());
    // A repeated index makes the sorted list shorter, so {2, 2} removes instance 2 once and
    // returns false.
    bool bAllRemoved = Sorted.size() == InstancesToRemove.size();
    for (const int32 Index : Sorted)
    {
        // The call stands on the left so that an earlier failure can't short-circuit it; the
        // remaining valid indices are still removed.
        bAllRemoved = RemoveInstance(Index) && bAllRemoved;
    }
    return bAllRemoved;
}

bool UInstancedStaticMeshComponent::UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform,
                                                            bool bWorldSpace, bool bMarkRenderStateDirty,
                                                            bool bTeleport)
{
    (void)bTeleport;
    if (!IsValidInstance(InstanceIndex))
    {
        return false;
    }
    PerInstanceSMData[InstanceIndex].Transform = ToRelative(NewInstanceTransform, bWorldSpace);
    // Collision glue: the instance's body moves now, whether or not the drawing waits.
    RefreshInstanceCollision(*this, InstanceIndex);
    if (bMarkRenderStateDirty)
    {
        MarkRenderStateDirty();
    }
    return true;
}

bool UInstancedStaticMeshComponent::BatchUpdateInstancesTransforms(int32 StartInstanceIndex,
                                                                   std::span<const FTransform> NewInstancesTransforms,
                                                                   bool bWorldSpace, bool bMarkRenderStateDirty,
                                                                   bool bTeleport)
{
    (void)bTeleport;
    // Summed in 64 bits, since a start near the int32 limit plus the count would overflow before
    // the range check.
    const int64 End = int64(StartInstanceIndex) + int64(NewInstancesTransforms.size());
    // End is one past the last index written, so it may equal the count: two transforms from index
    // 3 fit in five instances. The check comes before the first write, so a refused batch changes
    // nothing.
    if (StartInstanceIndex < 0 || End > GetInstanceCount())
    {
        return false;
    }
    const FTransform ComponentToWorld = GetComponentTransform();
    // A component at the world's origin stores world transforms as they are.
    const bool bToRelative = bWorldSpace && !ComponentToWorld.Equals(FTransform::Identity, 0.0);
    int32 Index = StartInstanceIndex;
    for (const FTransform& Transform : NewInstancesTransforms)
    {
        PerInstanceSMData[Index].Transform = bToRelative ? Transform.GetRelativeTransform(ComponentToWorld) : Transform;
        // Collision glue: marking dirty refreshes every body in one go, so it is not done twice.
        if (!bMarkRenderStateDirty)
        {
            RefreshInstanceCollision(*this, Index);
        }
        ++Index;
    }
    if (bMarkRenderStateDirty)
    {
        MarkRenderStateDirty();
    }
    return true;
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform,
                                                         bool bWorldSpace) const
{
    if (!IsValidInstance(InstanceIndex))
    {
        return false;
    }
    const FTransform& Relative = PerInstanceSMData[InstanceIndex].Transform;
    // The left transform applies first: instance to component, then component to world.
    OutInstanceTransform = bWorldSpace ? Relative * GetComponentTransform() : Relative;
    return true;
}

void UInstancedStaticMeshComponent::ClearInstances()
{
    // Emptied before the marking, so that CalcBounds finds no instances and shrinks the bounds to
    // the component's location.
    PerInstanceSMData.clear();
    MarkRenderStateDirty();
}

bool UInstancedStaticMeshComponent::GetInstanceBounds(int32 InstanceIndex, FBoxSphereBounds& OutBounds) const
{
    const UStaticMesh* const Mesh = GetStaticMesh();
    if (!Mesh || !Mesh->GetRenderData() || !IsValidInstance(InstanceIndex))
    {
        return false;
    }
    // Uses the component's current transform and the stored instance transform, so the result is
    // right even while the component's own bounds wait for a refresh.
    OutBounds = Mesh->GetBounds().TransformBy(PerInstanceSMData[InstanceIndex].Transform * GetComponentTransform());
    return true;
}

std::vector<int32> UInstancedStaticMeshComponent::GetInstancesOverlappingBox(const FBox& Box) const
{
    std::vector<int32> Overlapping;
    FBoxSphereBounds InstanceBounds;
    for (int32 Index = 0; Index < GetInstanceCount(); ++Index)
    {
        // Compares boxes, not triangles, so an instance can be listed although its mesh doesn't
        // reach Box. Without a built mesh no instance has bounds and the result is empty.
        if (GetInstanceBounds(Index, InstanceBounds) && InstanceBounds.GetBox().Intersect(Box))
        {
            Overlapping.push_back(Index);
        }
    }
    return Overlapping;
}

FBoxSphereBounds UInstancedStaticMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const UStaticMesh* const Mesh = GetStaticMesh();
    if (!Mesh || !Mesh->GetRenderData() || PerInstanceSMData.empty())
    {
        return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
    }
    // Many instances move every frame, so the box is moved straight and the identity is skipped.
    const FBox MeshBox = Mesh->GetBoundingBox();
    const FVector Centre = MeshBox.GetCenter();
    const FVector Extent = MeshBox.GetExtent();
    // A tolerance of zero skips the multiplication only for an exact identity; the smallest offset
    // still counts.
    const bool bAtOrigin = LocalToWorld.Equals(FTransform::Identity, 0.0);
    constexpr double Huge = std::numeric_limits<double>::max();
    // The box starts inside out, so the first finite instance sets both ends; if no instance
    // contributes, it stays that way and the check after the loop catches it.
    FVector Min(Huge, Huge, Huge);
    FVector Max(-Huge, -Huge, -Huge);
    for (const FInstancedStaticMeshInstanceData& Instance : PerInstanceSMData)
    {
        AddMovedBox(Centre, Extent, bAtOrigin ? Instance.Transform : Instance.Transform * LocalToWorld, Min, Max);
    }
    if (!(Min.X <= Max.X && Min.Y <= Max.Y && Min.Z <= Max.Z))
    {
        // Only instances that are not finite.
        return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
    }
    return FBoxSphereBounds(FBox(Min, Max));
}
