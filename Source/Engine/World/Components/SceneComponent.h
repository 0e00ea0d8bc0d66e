#pragma once

#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/Name.h"
#include "World/BoxSphereBounds.h"
#include "World/Components/ActorComponent.h"

#include <string>
#include <vector>

struct FHitResult;

// A component with a transform: relative to its attach parent (or to the world when it has
// none), with absolute flags that make location, rotation or scale world values. The world
// transform is kept up to date on every change and passed down to attached children; a hidden
// child that nothing else follows (no render, collision or overlap work) only notes that it is
// stale and works its world transform out when it is next read.
class USceneComponent : public UActorComponent
{
    DECLARE_CLASS(USceneComponent, UActorComponent)

    USceneComponent();

    // Relative transform.
    const FVector& GetRelativeLocation() const { return RelativeLocation; }
    const FRotator& GetRelativeRotation() const { return RelativeRotation; }
    const FVector& GetRelativeScale3D() const { return RelativeScale3D; }
    FTransform GetRelativeTransform() const
    {
        return FTransform(RelativeRotationQuat, RelativeLocation, RelativeScale3D);
    }

    void SetRelativeLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false,
                                        FHitResult* OutSweepHitResult = nullptr,
                                        ETeleportType Teleport = ETeleportType::None);
    void SetRelativeScale3D(const FVector& NewScale3D);
    void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false,
                              FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    void AddRelativeLocation(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void AddRelativeRotation(const FRotator& DeltaRotation, bool bSweep = false,
                             FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    // Offsets and rotations in the component's own frame.
    void AddLocalOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                        ETeleportType Teleport = ETeleportType::None);
    void AddLocalRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void AddLocalRotation(const FQuat& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);

    // World transform.
    const FTransform& GetComponentTransform() const
    {
        if (bComponentToWorldStale)
        {
            ResolveStaleComponentToWorld();
        }
        return ComponentToWorld;
    }
    const FTransform& GetComponentToWorld() const { return GetComponentTransform(); }
    FVector GetComponentLocation() const { return GetComponentTransform().GetLocation(); }
    FRotator GetComponentRotation() const { return GetComponentTransform().Rotator(); }
    FQuat GetComponentQuat() const { return GetComponentTransform().GetRotation(); }
    FVector GetComponentScale() const { return GetComponentTransform().GetScale3D(); }
    FVector GetForwardVector() const { return GetComponentQuat().GetForwardVector(); }
    FVector GetRightVector() const { return GetComponentQuat().GetRightVector(); }
    FVector GetUpVector() const { return GetComponentQuat().GetUpVector(); }
    // True while a parent's move has not yet been worked into this component's world transform.
    bool IsComponentToWorldStale() const { return bComponentToWorldStale; }

    void SetWorldLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false,
                                     FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep = false,
                                     FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    void SetWorldScale3D(const FVector& NewScale);
    void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                           ETeleportType Teleport = ETeleportType::None);
    void AddWorldOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                        ETeleportType Teleport = ETeleportType::None);
    void AddWorldRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void AddWorldRotation(const FQuat& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);

    // Absolute flags: that part of the relative transform is taken as a world value.
    void SetAbsolute(bool bNewAbsoluteLocation, bool bNewAbsoluteRotation, bool bNewAbsoluteScale);
    void SetUsingAbsoluteLocation(bool bInAbsolute);
    void SetUsingAbsoluteRotation(bool bInAbsolute);
    void SetUsingAbsoluteScale(bool bInAbsolute);
    bool IsUsingAbsoluteLocation() const { return bAbsoluteLocation; }
    bool IsUsingAbsoluteRotation() const { return bAbsoluteRotation; }
    bool IsUsingAbsoluteScale() const { return bAbsoluteScale; }

    // Attachment. SetupAttachment is for constructors: it keeps the relative transform.
    void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                           FName InSocketName = NAME_None);
    void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
    USceneComponent* GetAttachParent() const { return AttachParent; }
    FName GetAttachSocketName() const { return AttachSocketName; }
    const std::vector<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
    int32 GetNumChildrenComponents() const { return static_cast<int32>(AttachChildren.size()); }
    // Direct children, or every descendant depth first.
    void GetChildrenComponents(bool bIncludeAllDescendants, std::vector<USceneComponent*>& OutChildren) const;
    bool IsAttachedTo(const USceneComponent* Component) const;
    // The actor of the attach parent.
    AActor* GetAttachmentRootActor() const;

    // Sockets: named frames on the component. A component without sockets answers every name with
    // its own transform.
    virtual bool DoesSocketExist(FName InSocketName) const;
    virtual FTransform
    GetSocketTransform(FName InSocketName,
                       ERelativeTransformSpace TransformSpace = ERelativeTransformSpace::World) const;
    FVector GetSocketLocation(FName InSocketName) const;
    FRotator GetSocketRotation(FName InSocketName) const;

    // Visibility (bVisible) and hidden-in-game; either hides the component.
    void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
    void ToggleVisibility(bool bPropagateToChildren = false);
    void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
    bool IsVisible() const { return bVisible && !bHiddenInGame; }
    bool GetVisibleFlag() const { return bVisible; }
    bool bHiddenInGame = false;

    // World bounds, refreshed with the transform. The field is current for visible components (the
    // renderer reads it); GetBounds is current for all.
    virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const;
    const FBoxSphereBounds& GetBounds() const
    {
        GetComponentTransform();
        return Bounds;
    }
    // Radius and half height of a Z-aligned cylinder around the bounds.
    virtual void CalcBoundingCylinder(float& OutCylinderRadius, float& OutCylinderHalfHeight) const;
    mutable FBoxSphereBounds Bounds;

    FVector GetComponentVelocity() const { return ComponentVelocity; }
    FVector ComponentVelocity = FVector::ZeroVector;

    void SetMobility(EComponentMobility NewMobility) { Mobility = NewMobility; }
    EComponentMobility Mobility = EComponentMobility::Movable;

    // Recomputes the world transform from the parent and passes it down.
    void UpdateComponentToWorld(ETeleportType Teleport = ETeleportType::None);

protected:
    void OnRegister() override;
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;
    // Subclasses follow transform changes here (bounds are already up to date).
    virtual void OnUpdateTransform(ETeleportType Teleport) { (void)Teleport; }
    virtual void OnVisibilityChanged() {}
    virtual void OnHiddenInGameChanged() {}
    virtual void OnAttachmentChanged() {}
    // Whether a parent's move may leave this component stale. Only hidden components qualify;
    // subclasses with their own followers of the transform say no unless those need nothing now.
    virtual bool CanDeferTransformUpdate() const { return !IsVisible(); }
    virtual void OnTransformUpdateDeferred() {}
    // Moves to a new world location and rotation. The collision layer's components override this to
    // sweep; the base moves without collision and leaves the hit result alone.
    virtual bool MoveComponentImpl(const FVector& NewWorldLocation, const FQuat& NewWorldRotation, bool bSweep,
                                   FHitResult* OutHit, ETeleportType Teleport);

    // Sets the relative location and rotation that put the component at the given world values.
    void SetWorldLocationAndRotationNoPhysics(const FVector& NewLocation, const FQuat& NewRotation);

private:
    FTransform GetParentTransform() const;
    FTransform CalcNewComponentToWorld(const FTransform& NewRelativeTransform) const;
    bool CanDeferSubtreeTransformUpdate() const;
    void MarkSubtreeStale();
    void ResolveStaleComponentToWorld() const;
    // After a visibility change: a component the renderer may now gather is brought up to date.
    void CatchUpIfShown();
    void ApplyRelative(const FVector& NewLocation, const FQuat& NewRotation, const FRotator* ExactRotator, bool bSweep,
                       FHitResult* OutHit, ETeleportType Teleport);
    void PropagateVisibility(bool bNewVisibility);
    void PropagateHiddenInGame(bool bNewHidden);

    FVector RelativeLocation = FVector::ZeroVector;
    FRotator RelativeRotation = FRotator::ZeroRotator;
    FQuat RelativeRotationQuat = FQuat::Identity;
    FVector RelativeScale3D = FVector::OneVector;
    mutable FTransform ComponentToWorld;
    mutable bool bComponentToWorldStale = false;
    bool bAbsoluteLocation = false;
    bool bAbsoluteRotation = false;
    bool bAbsoluteScale = false;
    bool bVisible = true;

    USceneComponent* AttachParent = nullptr;
    FName AttachSocketName;
    std::vector<USceneComponent*> AttachChildren;
};
