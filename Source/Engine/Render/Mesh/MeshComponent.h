#pragma once

#include "Core/Math/Matrix.h"
#include "Object/WeakObjectPtr.h"
#include "Render/Materials/MaterialInterface.h"
#include "World/Components/PrimitiveComponent.h"

#include <vector>

class UMaterialInstanceDynamic;

// A primitive drawn from mesh data with one material per element (section or slot). Materials
// set on the component override what the mesh carries; they are held weakly, so a destroyed
// material reads as none.
class UMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UMeshComponent, UPrimitiveComponent)

    // Element indices above this are refused rather than grown into.
    static constexpr int32 MaxElements = 65536;

    // The material element ElementIndex is drawn with: the override when one is set, else the
    // mesh's own; null when there is none.
    virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const;
    virtual int32 GetNumMaterials() const;
    // Negative or too large indices are ignored; null clears the override.
    virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);
    std::vector<UMaterialInterface*> GetMaterials() const;
    void EmptyOverrideMaterials();

    // Sets SourceMaterial on the element first when given. When the element's material is already
    // a dynamic instance that one is returned; otherwise an instance of it owned by this component
    // becomes the element's material. Null when the element has no material.
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 ElementIndex,
                                                            UMaterialInterface* SourceMaterial = nullptr,
                                                            FName OptionalName = NAME_None);

    // Setters the primitive's drawing flags lack; kept here until the primitive has them.
    void SetAffectDistanceFieldLighting(bool bNewValue) { bAffectDistanceFieldLighting = bNewValue; }
    void SetVisibleInRayTracing(bool bNewValue) { bVisibleInRayTracing = bNewValue; }

    // The drawable data changed: bounds are refreshed and the revision moves on, so a back end
    // (and the collision layer) rebuilds what it made from it.
    void MarkRenderStateDirty();
    uint32 GetRenderStateRevision() const { return RenderStateRevision; }
    void UpdateBounds();
    // Where the mesh's own space lands in the world: the component transform, unless the
    // component lays its mesh out itself (a spline mesh).
    virtual FMatrix GetRenderMatrix() const;

protected:
    UMaterialInterface* GetOverrideMaterial(int32 ElementIndex) const;
    // For changes that leave the bounds as they are (materials, visibility flags).
    void BumpRenderStateRevision() { ++RenderStateRevision; }

    std::vector<TWeakObjectPtr<UMaterialInterface>> OverrideMaterials;

private:
    uint32 RenderStateRevision = 0;
};
