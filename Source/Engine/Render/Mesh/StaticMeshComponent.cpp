/*
 * Resolves what a component draws from its weakly held mesh and its override materials. Each query
 * fetches the mesh anew and handles null, so a mesh destroyed between calls yields no slots and
 * empty bounds.
 */
#include "Render/Mesh/StaticMeshComponent.h"

#include "Render/Mesh/StaticMesh.h"

#include <algorithm>

IMPLEMENT_CLASS(UStaticMeshComponent);

UStaticMesh* UStaticMeshComponent::GetStaticMesh() const
{
    return StaticMesh.Get();
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
    // A destroyed mesh reads as null here, so setting null after it has gone returns false and
    // marks nothing dirty.
    if (StaticMesh.Get() == NewMesh)
    {
        return false;
    }
    StaticMesh = NewMesh;
    MarkRenderStateDirty();
    return true;
}

UMaterialInterface* UStaticMeshComponent::GetMaterial(int32 ElementIndex) const
{
    if (UMaterialInterface* const Override = GetOverrideMaterial(ElementIndex))
    {
        return Override;
    }
    const UStaticMesh* const Mesh = StaticMesh.Get();
    return Mesh ? Mesh->GetMaterial(ElementIndex) : nullptr;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
    const UStaticMesh* const Mesh = StaticMesh.Get();
    const int32 MeshSlots = Mesh ? static_cast<int32>(Mesh->GetStaticMaterials().size()) : 0;
    return std::max(MeshSlots, static_cast<int32>(OverrideMaterials.size()));
}

FBoxSphereBounds UStaticMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const UStaticMesh* const Mesh = StaticMesh.Get();
    if (!Mesh || !Mesh->GetRenderData())
    {
        // A point at the component's location, so an unbuilt mesh adds no extent.
        return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
    }
    return Mesh->GetBounds().TransformBy(LocalToWorld);
}
