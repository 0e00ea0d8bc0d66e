/*
 * Manages the per-element override materials and signals changes to whatever draws or collides
 * with the mesh. Material changes only move the revision on, whereas MarkRenderStateDirty also
 * recomputes the bounds and refreshes the collision. Lookups go through the virtual GetMaterial
 * and GetNumMaterials, so a derived class can add its mesh's own materials behind the overrides.
 */
#include "Render/Mesh/MeshComponent.h"

#include "Render/Materials/MaterialInstanceDynamic.h"

IMPLEMENT_CLASS(UMeshComponent);

UMaterialInterface* UMeshComponent::GetOverrideMaterial(int32 ElementIndex) const
{
    return ElementIndex >= 0 && ElementIndex < static_cast<int32>(OverrideMaterials.size())
               ? OverrideMaterials[ElementIndex].Get()
               : nullptr;
}

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
    return GetOverrideMaterial(ElementIndex);
}

int32 UMeshComponent::GetNumMaterials() const
{
    return static_cast<int32>(OverrideMaterials.size());
}

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
    // The highest index accepted is MaxElements - 1, which caps how far the array below can grow.
    if (ElementIndex < 0 || ElementIndex >= MaxElements)
    {
        return;
    }
    if (ElementIndex >= static_cast<int32>(OverrideMaterials.size()))
    {
        // Clearing an element past the end has nothing to clear, so the array doesn't grow and the
        // revision stays.
        if (!Material)
        {
            return;
        }
        // Setting element 3 on an empty array makes four entries, with 0 to 2 null and so not
        // overridden.
        OverrideMaterials.resize(static_cast<std::size_t>(ElementIndex) + 1);
    }
    OverrideMaterials[ElementIndex] = Material;
    BumpRenderStateRevision();
}

std::vector<UMaterialInterface*> UMeshComponent::GetMaterials() const
{
    std::vector<UMaterialInterface*> Materials;
    const int32 Count = GetNumMaterials();
    Materials.reserve(static_cast<std::size_t>(Count));
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Materials.push_back(GetMaterial(Index));
    }
    return Materials;
}

void UMeshComponent::EmptyOverrideMaterials()
{
    OverrideMaterials.clear();
    BumpRenderStateRevision();
}

UMaterialInstanceDynamic* UMeshComponent::CreateDynamicMaterialInstance(int32 ElementIndex,
                                                                        UMaterialInterface* SourceMaterial,
                                                                        FName OptionalName)
{
    if (SourceMaterial)
    {
        SetMaterial(ElementIndex, SourceMaterial);
    }
    // Read back instead of using SourceMaterial, which may be null or may have been refused for
    // its index.
    UMaterialInterface* const Current = GetMaterial(ElementIndex);
    if (UMaterialInstanceDynamic* const Existing = Cast<UMaterialInstanceDynamic>(Current))
    {
        return Existing;
    }
    UMaterialInstanceDynamic* const Instance = UMaterialInstanceDynamic::Create(Current, this, OptionalName);
    // Without a new instance the element keeps the material it had.
    if (Instance)
    {
        SetMaterial(ElementIndex, Instance);
    }
    return Instance;
}

void UMeshComponent::MarkRenderStateDirty()
{
    BumpRenderStateRevision();
    UpdateBounds();
    // Collision glue: the query scene follows the new sections, mesh or instances at once.
    RefreshCollisionGeometry();
}

void UMeshComponent::UpdateBounds()
{
    // CalcBounds is virtual, so a derived class supplies its own extent here, such as the union of
    // its instances.
    Bounds = CalcBounds(GetComponentTransform());
}

FMatrix UMeshComponent::GetRenderMatrix() const
{
    return GetComponentTransform().ToMatrixWithScale();
}
