#pragma once

#include "Object/WeakObjectPtr.h"
#include "Render/Mesh/MeshComponent.h"

class UStaticMesh;

// Draws one static mesh. The mesh is held weakly: a destroyed mesh draws nothing.
class UStaticMeshComponent : public UMeshComponent
{
    DECLARE_CLASS(UStaticMeshComponent, UMeshComponent)

    // False when the mesh is already the one set.
    virtual bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const;

    // The override, else the mesh's slot material.
    UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
    // The larger of the mesh's slots and the overrides.
    int32 GetNumMaterials() const override;

    FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
    TWeakObjectPtr<UStaticMesh> StaticMesh;
};
