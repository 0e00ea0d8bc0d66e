#pragma once

#include "Collision/PrimitiveComponentCollision.h"
#include "World/Components/SceneComponent.h"

// A scene component with something to draw or collide with. Rendering state is kept here for the
// back ends; collision state and queries come from the collision layer's FPrimitiveComponentCollision.
class UPrimitiveComponent : public USceneComponent, public FPrimitiveComponentCollision
{
    DECLARE_CLASS(UPrimitiveComponent, USceneComponent)

    // True when the renderer should draw it: visible, not hidden in game, owner not hidden.
    bool ShouldRender() const;

    void SetCastShadow(bool bNewCastShadow) { CastShadow = bNewCastShadow; }
    bool CastShadow = true;
    bool bCastDynamicShadow = true;
    bool bCastInsetShadow = false;
    bool bVisibleInRayTracing = true;
    bool bAffectDistanceFieldLighting = true;
    bool bRenderCustomDepth = false;
    int32 TranslucencySortPriority = 0;
    void SetRenderCustomDepth(bool bValue) { bRenderCustomDepth = bValue; }
    void SetTranslucentSortPriority(int32 NewPriority) { TranslucencySortPriority = NewPriority; }
    // Shapes that also block navigation; kept as data.
    bool bCanEverAffectNavigation = true;
    void SetCanEverAffectNavigation(bool bRelevant) { bCanEverAffectNavigation = bRelevant; }

protected:
    // Collision glue: the world's query scene follows registration and every move.
    void OnRegister() override
    {
        Super::OnRegister();
        RegisterCollision();
    }
    void OnUnregister() override
    {
        UnregisterCollision();
        Super::OnUnregister();
    }
    void OnUpdateTransform(ETeleportType Teleport) override
    {
        Super::OnUpdateTransform(Teleport);
        UpdateCollisionTransform();
    }
    bool CanDeferTransformUpdate() const override
    {
        return Super::CanDeferTransformUpdate() && CanDeferCollisionTransform();
    }
    void OnTransformUpdateDeferred() override { NoteCollisionTransformDeferred(); }
    bool MoveComponentImpl(const FVector& NewWorldLocation, const FQuat& NewWorldRotation, bool bSweep,
                           FHitResult* OutHit, ETeleportType Teleport) override
    {
        return MoveComponentWithCollision(NewWorldLocation, NewWorldRotation, bSweep, OutHit, Teleport);
    }
};
