/*
 * Keeps a component's world transform and bounds in step with its relative transform and its chain
 * of attach parents. Setters store relative values and call UpdateComponentToWorld, which
 * recomputes the component, tells subclasses through OnUpdateTransform and walks down the
 * children. A hidden subtree may be marked stale instead; a later read then works it out,
 * resolving stale parents on the way up, so a const read can write the cached transform and
 * bounds. Swept moves leave this path through the virtual MoveComponentImpl. Attaching changes
 * both ends of the link first, then the relative values its rules name, then updates.
 */
#include "World/Components/SceneComponent.h"

#include "World/Actor.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(USceneComponent);

USceneComponent::USceneComponent()
{
    // A virtual call in a constructor runs this class's CalcBounds, not a subclass's override;
    // subclass bounds first appear with the next update, at registration at the latest.
    Bounds = CalcBounds(ComponentToWorld);
}

// Section: transform computation ------------------------------------------------------------------

FTransform USceneComponent::GetParentTransform() const
{
    // Asks for the socket in world space, the default. The base answer goes through
    // GetComponentTransform, so a stale parent is resolved here, and its own stale parents before
    // it.
    return AttachParent ? AttachParent->GetSocketTransform(AttachSocketName) : FTransform::Identity;
}

// Takes the relative transform as an argument so that ApplyRelative can work out a sweep target
// without storing anything first.
FTransform USceneComponent::CalcNewComponentToWorld(const FTransform& NewRelativeTransform) const
{
    if (!AttachParent)
    {
        return NewRelativeTransform;
    }
    // The left factor applies first: relative (10,0,0) under an unrotated, unscaled parent at
    // (100,0,0) gives (110,0,0). With bAbsoluteLocation the translation is then put back to
    // (10,0,0), while rotation and scale still follow the parent.
    FTransform Result = NewRelativeTransform * GetParentTransform();
    if (bAbsoluteLocation)
    {
        Result.SetTranslation(NewRelativeTransform.GetTranslation());
    }
    if (bAbsoluteRotation)
    {
        Result.SetRotation(NewRelativeTransform.GetRotation());
    }
    if (bAbsoluteScale)
    {
        Result.SetScale3D(NewRelativeTransform.GetScale3D());
    }
    return Result;
}

// Each component is finished before its children, since they read its world transform through
// GetParentTransform.
void USceneComponent::UpdateComponentToWorld(ETeleportType Teleport)
{
    ComponentToWorld = CalcNewComponentToWorld(GetRelativeTransform());
    // Cleared before OnUpdateTransform runs, so a subclass that reads the transform there gets the
    // new value without another resolve.
    bComponentToWorldStale = false;
    Bounds = CalcBounds(ComponentToWorld);
    OnUpdateTransform(Teleport);
    for (USceneComponent* Child : AttachChildren)
    {
        // Whatever could make a stale component need its update now (showing it, its collision
        // settings, a new attachment) brings it up to date first, so a stale one stays deferred.
        if (Child->bComponentToWorldStale)
        {
            continue;
        }
        // The whole subtree must agree. If one descendant is visible or has something following
        // it, the child is updated now and the same question is asked again one level down.
        if (Child->CanDeferSubtreeTransformUpdate())
        {
            Child->MarkSubtreeStale();
        }
        else
        {
            Child->UpdateComponentToWorld(Teleport);
        }
    }
}

bool USceneComponent::CanDeferSubtreeTransformUpdate() const
{
    // A socket's frame can move without its component moving; only the component's own frame is
    // sure to be the one an update now would have used.
    if (!CanDeferTransformUpdate() || !AttachSocketName.IsNone())
    {
        return false;
    }
    // A child without children passes, because all_of is true for an empty range.
    return std::all_of(AttachChildren.begin(), AttachChildren.end(),
                       [](const USceneComponent* Child) { return Child->CanDeferSubtreeTransformUpdate(); });
}

void USceneComponent::MarkSubtreeStale()
{
    // A stale component's descendants are stale too: reading any of them resolves its parents first.
    if (bComponentToWorldStale)
    {
        return;
    }
    // Only the flag changes; the old transform and bounds stay in place until a read or an update
    // replaces them.
    bComponentToWorldStale = true;
    OnTransformUpdateDeferred();
    for (USceneComponent* Child : AttachChildren)
    {
        Child->MarkSubtreeStale();
    }
}

// Does the calculation of UpdateComponentToWorld without the hook and without visiting children.
// Stale children stay stale and resolve themselves when they are read.
void USceneComponent::ResolveStaleComponentToWorld() const
{
    ComponentToWorld = CalcNewComponentToWorld(GetRelativeTransform());
    bComponentToWorldStale = false;
    Bounds = CalcBounds(ComponentToWorld);
}

// Runs the full update rather than a bare resolve, so that OnUpdateTransform reaches the subclass.
// A component still hidden by the other of the two flags stays stale.
void USceneComponent::CatchUpIfShown()
{
    if (bComponentToWorldStale && IsVisible())
    {
        UpdateComponentToWorld();
    }
}

// A point at the component's origin with no size; subclasses with a shape override it.
FBoxSphereBounds USceneComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
}

// The radius reaches the corner of the box in the XY plane, so the cylinder encloses the whole
// box: an extent of (3,4,10) gives radius 5 and half height 10.
void USceneComponent::CalcBoundingCylinder(float& OutCylinderRadius, float& OutCylinderHalfHeight) const
{
    OutCylinderRadius = static_cast<float>(
        std::sqrt(Bounds.BoxExtent.X * Bounds.BoxExtent.X + Bounds.BoxExtent.Y * Bounds.BoxExtent.Y));
    OutCylinderHalfHeight = static_cast<float>(Bounds.BoxExtent.Z);
}

void USceneComponent::OnRegister()
{
    Super::OnRegister();
    // Brings the transform and bounds up to date at registration. UPrimitiveComponent registers
    // its collision after this returns, so that step finds a current transform.
    UpdateComponentToWorld();
}

// Section: relative setters -----------------------------------------------------------------------

void USceneComponent::ApplyRelative(const FVector& NewLocation, const FQuat& NewRotation, const FRotator* ExactRotator,
                                    bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    if (bSweep)
    {
        // A sweep works on world values, so the relative target is converted first. Nothing is
        // stored here: where the component ends up is for MoveComponentImpl to decide, and the
        // exact rotator is not passed on.
        const FTransform Target = CalcNewComponentToWorld(FTransform(NewRotation, NewLocation, RelativeScale3D));
        MoveComponentImpl(Target.GetLocation(), Target.GetRotation(), true, OutHit, Teleport);
        return;
    }
    // The world transforms below are already those of this relative transform; per-frame callers
    // set the same values again and must not pay for the whole subtree. The same quaternion keeps
    // the rotator it was given.
    if (NewLocation == RelativeLocation && NewRotation == RelativeRotationQuat &&
        (!ExactRotator || *ExactRotator == RelativeRotation))
    {
        return;
    }
    // RelativeRotation and RelativeRotationQuat describe the same rotation and must be written
    // together. The quaternion drives the transform; the rotator is what GetRelativeRotation
    // returns.
    RelativeLocation = NewLocation;
    RelativeRotationQuat = NewRotation;
    // A rotator given by the caller is kept as it is, because different angles can mean the same
    // rotation: yaw 270 taken through a quaternion may come back as -90.
    RelativeRotation = ExactRotator ? *ExactRotator : NewRotation.Rotator();
    UpdateComponentToWorld(Teleport);
}

void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    // Hands back the stored quaternion and rotator, so a change of location alone leaves the
    // rotator's angles untouched.
    ApplyRelative(NewLocation, RelativeRotationQuat, &RelativeRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    ApplyRelative(RelativeLocation, NewRotation.Quaternion(), &NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    // With no rotator to keep, the stored one is derived from the quaternion, but only when the
    // location or quaternion differs from the stored value.
    ApplyRelative(RelativeLocation, NewRotation, nullptr, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                                     bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    ApplyRelative(NewLocation, NewRotation.Quaternion(), &NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale3D)
{
    // An exact comparison: setting the same scale again costs no update, while even a tiny
    // difference updates the subtree.
    if (NewScale3D == RelativeScale3D)
    {
        return;
    }
    RelativeScale3D = NewScale3D;
    UpdateComponentToWorld();
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                                           ETeleportType Teleport)
{
    // ApplyRelative returns early on equal location and rotation without looking at scale, so an
    // unswept scale change has to store its values and update here.
    if (!bSweep && NewTransform.GetScale3D() != RelativeScale3D)
    {
        // A new scale alone still moves the subtree.
        RelativeScale3D = NewTransform.GetScale3D();
        RelativeLocation = NewTransform.GetTranslation();
        RelativeRotationQuat = NewTransform.GetRotation();
        RelativeRotation = RelativeRotationQuat.Rotator();
        UpdateComponentToWorld(Teleport);
        return;
    }
    RelativeScale3D = NewTransform.GetScale3D();
    ApplyRelative(NewTransform.GetTranslation(), NewTransform.GetRotation(), nullptr, bSweep, OutSweepHitResult,
                  Teleport);
}

void USceneComponent::AddRelativeLocation(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    SetRelativeLocation(RelativeLocation + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddRelativeRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    // Adds the angles one by one and keeps the sum, so yaw can grow past 360. This differs from
    // AddLocalRotation, which composes rotations.
    SetRelativeRotation(RelativeRotation + DeltaRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddLocalOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                     ETeleportType Teleport)
{
    // The offset is turned from the component's axes into its parent's before it is added: at
    // relative yaw 90, an offset of (5,0,0) adds (0,5,0). Relative scale does not stretch it.
    SetRelativeLocation(RelativeLocation + RelativeRotationQuat.RotateVector(DeltaLocation), bSweep, OutSweepHitResult,
                        Teleport);
}

void USceneComponent::AddLocalRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    AddLocalRotation(DeltaRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddLocalRotation(const FQuat& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    // The right factor applies first, so the new turn is made about the component's own axes.
    // AddWorldRotation has the opposite order.
    SetRelativeRotation(RelativeRotationQuat * DeltaRotation, bSweep, OutSweepHitResult, Teleport);
}

// Section: world setters --------------------------------------------------------------------------

void USceneComponent::SetWorldLocationAndRotationNoPhysics(const FVector& NewLocation, const FQuat& NewRotation)
{
    // These values are right as they stand for a component without a parent, and for any part
    // whose absolute flag is set; only the remaining parts are converted below.
    FVector NewRelativeLocation = NewLocation;
    FQuat NewRelativeRotation = NewRotation;
    if (AttachParent)
    {
        const FTransform Parent = GetParentTransform();
        if (!bAbsoluteLocation)
        {
            NewRelativeLocation = Parent.InverseTransformPosition(NewLocation);
        }
        if (!bAbsoluteRotation)
        {
            // Undoes the parent's rotation, so that parent times relative gives the requested
            // world rotation: world yaw 120 under a parent at yaw 90 stores yaw 30.
            NewRelativeRotation = Parent.GetRotation().Inverse() * NewRotation;
        }
    }
    ApplyRelative(NewRelativeLocation, NewRelativeRotation, nullptr, false, nullptr, ETeleportType::None);
}

bool USceneComponent::MoveComponentImpl(const FVector& NewWorldLocation, const FQuat& NewWorldRotation, bool bSweep,
                                        FHitResult* OutHit, ETeleportType Teleport)
{
    (void)bSweep;
    (void)OutHit;
    (void)Teleport;
    // ApplyRelative sends swept moves here, and this call goes back to it with the sweep off, so
    // the two do not call each other without end.
    SetWorldLocationAndRotationNoPhysics(NewWorldLocation, NewWorldRotation);
    return true;
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep,
                                                  FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    if (bSweep)
    {
        MoveComponentImpl(NewLocation, NewRotation, true, OutSweepHitResult, Teleport);
        return;
    }
    SetWorldLocationAndRotationNoPhysics(NewLocation, NewRotation);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                                  FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    // Without a parent (or with absolute rotation) the rotator is kept exactly as given.
    if (!bSweep && (!AttachParent || bAbsoluteRotation))
    {
        const FVector NewRelativeLocation = AttachParent && !bAbsoluteLocation
                                                ? GetParentTransform().InverseTransformPosition(NewLocation)
                                                : NewLocation;
        ApplyRelative(NewRelativeLocation, NewRotation.Quaternion(), &NewRotation, false, nullptr, Teleport);
        return;
    }
    SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    if (!bSweep)
    {
        // Only the location is converted, and SetRelativeLocation keeps the stored rotation and
        // its rotator. With an unrotated, unscaled parent at (100,0,0), world (150,0,0) becomes
        // relative (50,0,0).
        const FVector NewRelativeLocation = AttachParent && !bAbsoluteLocation
                                                ? GetParentTransform().InverseTransformPosition(NewLocation)
                                                : NewLocation;
        SetRelativeLocation(NewRelativeLocation, false, nullptr, Teleport);
        return;
    }
    // A sweep needs a full target pose, so the current world rotation is passed along unchanged.
    MoveComponentImpl(NewLocation, GetComponentQuat(), true, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    // Passes the current world location so that the component turns in place.
    SetWorldLocationAndRotation(GetComponentLocation(), NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    SetWorldLocationAndRotation(GetComponentLocation(), NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
    FVector NewRelativeScale = NewScale;
    if (AttachParent && !bAbsoluteScale)
    {
        // Divides out the parent's scale axis by axis: a world scale of 6 under a parent scaled by
        // 2 stores 3.
        NewRelativeScale = NewScale * FTransform::GetSafeScaleReciprocal(GetParentTransform().GetScale3D());
    }
    SetRelativeScale3D(NewRelativeScale);
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                                        ETeleportType Teleport)
{
    FVector NewRelativeScale = NewTransform.GetScale3D();
    if (AttachParent && !bAbsoluteScale)
    {
        NewRelativeScale = NewRelativeScale * FTransform::GetSafeScaleReciprocal(GetParentTransform().GetScale3D());
    }
    RelativeScale3D = NewRelativeScale;
    SetWorldLocationAndRotation(NewTransform.GetLocation(), NewTransform.GetRotation(), bSweep, OutSweepHitResult,
                                Teleport);
}

void USceneComponent::AddWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                     ETeleportType Teleport)
{
    // The sum is made in world space and converted afterwards, so the offset follows the world
    // axes however the parent is turned or scaled.
    SetWorldLocation(GetComponentLocation() + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    AddWorldRotation(DeltaRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldRotation(const FQuat& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    // With the new turn on the left it applies after the current world rotation, that is, about
    // the world axes.
    SetWorldRotation(DeltaRotation * GetComponentQuat(), bSweep, OutSweepHitResult, Teleport);
}

// Section: absolute flags -------------------------------------------------------------------------

void USceneComponent::SetAbsolute(bool bNewAbsoluteLocation, bool bNewAbsoluteRotation, bool bNewAbsoluteScale)
{
    bAbsoluteLocation = bNewAbsoluteLocation;
    bAbsoluteRotation = bNewAbsoluteRotation;
    bAbsoluteScale = bNewAbsoluteScale;
    UpdateComponentToWorld();
}

void USceneComponent::SetUsingAbsoluteLocation(bool bInAbsolute)
{
    SetAbsolute(bInAbsolute, bAbsoluteRotation, bAbsoluteScale);
}

void USceneComponent::SetUsingAbsoluteRotation(bool bInAbsolute)
{
    SetAbsolute(bAbsoluteLocation, bInAbsolute, bAbsoluteScale);
}

void USceneComponent::SetUsingAbsoluteScale(bool bInAbsolute)
{
    SetAbsolute(bAbsoluteLocation, bAbsoluteRotation, bInAbsolute);
}

// Section: attachment -----------------------------------------------------------------------------

void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
    // The result of AttachToComponent is dropped, so a refused attachment, such as one to a null
    // parent, passes silently.
    AttachToComponent(InParent, FAttachmentTransformRules::KeepRelativeTransform, InSocketName);
}

// Returns false and changes nothing when the attachment is refused. Attaching again to the current
// parent is allowed: the component is detached and added back at the end of the child list.
bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                                        FName InSocketName)
{
    // Attaching to itself or to one of its descendants would close a loop, and the walks up the
    // parents and down the children would never end.
    if (!Parent || Parent == this || Parent->IsAttachedTo(this) || IsBeingDestroyed() || Parent->IsBeingDestroyed())
    {
        return false;
    }
    // Must be read before the parent changes, because the KeepWorld rules below need the old world
    // placement and a stale transform resolves through the old parent.
    const FTransform OldWorld = GetComponentTransform();
    if (AttachParent)
    {
        // Keeps the relative fields intact for the KeepRelative rules. This also runs a full
        // update and OnAttachmentChanged, so a change of parent calls that hook twice.
        DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
    }
    AttachParent = Parent;
    AttachSocketName = InSocketName;
    Parent->AttachChildren.push_back(this);

    const FTransform ParentTransform = GetParentTransform();
    // The transform that, applied under the new parent, gives back the old world one: old
    // (150,0,0) under an unrotated, unscaled parent at (100,0,0) gives (50,0,0). Only KeepWorld
    // rules use it.
    const FTransform RelativeToParent = OldWorld.GetRelativeTransform(ParentTransform);
    switch (AttachmentRules.LocationRule)
    {
    case EAttachmentRule::KeepRelative:
        break;
    case EAttachmentRule::KeepWorld:
        // An absolute part is read as a world value later, so it must be stored as one.
        RelativeLocation = bAbsoluteLocation ? OldWorld.GetLocation() : RelativeToParent.GetLocation();
        break;
    case EAttachmentRule::SnapToTarget:
        RelativeLocation = FVector::ZeroVector;
        break;
    }
    switch (AttachmentRules.RotationRule)
    {
    case EAttachmentRule::KeepRelative:
        break;
    case EAttachmentRule::KeepWorld:
        RelativeRotationQuat = bAbsoluteRotation ? OldWorld.GetRotation() : RelativeToParent.GetRotation();
        RelativeRotation = RelativeRotationQuat.Rotator();
        break;
    case EAttachmentRule::SnapToTarget:
        // Snapping zeroes the relative value, which puts the component on the parent's socket; for
        // a part with its absolute flag set, it means the world's origin, axes or unit scale
        // instead.
        RelativeRotationQuat = FQuat::Identity;
        RelativeRotation = FRotator::ZeroRotator;
        break;
    }
    switch (AttachmentRules.ScaleRule)
    {
    case EAttachmentRule::KeepRelative:
        break;
    case EAttachmentRule::KeepWorld:
        RelativeScale3D = bAbsoluteScale ? OldWorld.GetScale3D() : RelativeToParent.GetScale3D();
        break;
    case EAttachmentRule::SnapToTarget:
        RelativeScale3D = FVector::OneVector;
        break;
    }
    // All three parts are written by now, so children and subclasses see one move and no
    // half-changed transform.
    UpdateComponentToWorld();
    OnAttachmentChanged();
    return true;
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
    // Nothing to undo, so neither the update nor OnAttachmentChanged runs.
    if (!AttachParent)
    {
        return;
    }
    std::vector<USceneComponent*>& Siblings = AttachParent->AttachChildren;
    // Closes the gap and keeps the order of the remaining siblings.
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
    const FTransform World = GetComponentTransform();
    // A part without KeepWorld keeps its number, which now counts as a world value: relative
    // (10,0,0) under a parent at (100,0,0) moves from world (110,0,0) to (10,0,0).
    if (DetachmentRules.LocationRule == EDetachmentRule::KeepWorld)
    {
        RelativeLocation = World.GetLocation();
    }
    if (DetachmentRules.RotationRule == EDetachmentRule::KeepWorld)
    {
        RelativeRotationQuat = World.GetRotation();
        RelativeRotation = RelativeRotationQuat.Rotator();
    }
    if (DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld)
    {
        RelativeScale3D = World.GetScale3D();
    }
    UpdateComponentToWorld();
    OnAttachmentChanged();
}

void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants,
                                            std::vector<USceneComponent*>& OutChildren) const
{
    for (USceneComponent* Child : AttachChildren)
    {
        // Appends without clearing, so results from several calls can be gathered in one vector.
        // Each child comes directly before its own descendants.
        OutChildren.push_back(Child);
        if (bIncludeAllDescendants)
        {
            Child->GetChildrenComponents(true, OutChildren);
        }
    }
}

// Looks at ancestors only: a component does not count as attached to itself, which is why
// AttachToComponent tests for that separately. A null argument gives false.
bool USceneComponent::IsAttachedTo(const USceneComponent* Component) const
{
    for (const USceneComponent* Parent = AttachParent; Parent; Parent = Parent->AttachParent)
    {
        if (Parent == Component)
        {
            return true;
        }
    }
    return false;
}

AActor* USceneComponent::GetAttachmentRootActor() const
{
    // Climbs to the top of the whole chain, past the direct parent. A component without a parent
    // gives its own owner.
    const USceneComponent* Top = this;
    while (Top->AttachParent)
    {
        Top = Top->AttachParent;
    }
    return Top->GetOwner();
}

void USceneComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    // Children stay where they are in the world.
    while (!AttachChildren.empty())
    {
        // Each detach takes the child out of AttachChildren, so the loop reads the list afresh
        // each time; an iterator over it would be invalidated.
        AttachChildren.back()->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    }
    DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    Super::OnComponentDestroyed(bDestroyingHierarchy);
}

// Section: sockets --------------------------------------------------------------------------------

bool USceneComponent::DoesSocketExist(FName InSocketName) const
{
    (void)InSocketName;
    return false;
}

// The base has no named frames, so the name does not matter. Subclasses with sockets must answer
// in the requested space, since attached children build their world transform on the World answer.
FTransform USceneComponent::GetSocketTransform(FName InSocketName, ERelativeTransformSpace TransformSpace) const
{
    (void)InSocketName;
    switch (TransformSpace)
    {
    case ERelativeTransformSpace::Actor:
        if (const AActor* Owner = GetOwner())
        {
            return GetComponentTransform().GetRelativeTransform(Owner->GetActorTransform());
        }
        // Without an owner there is no actor frame to be relative to, so the world transform
        // stands in.
        return GetComponentTransform();
    case ERelativeTransformSpace::Component:
    case ERelativeTransformSpace::ParentBoneSpace:
        // Measured against itself the component does not move, and with no bones here the parent
        // bone space gives the same answer.
        return FTransform::Identity;
    case ERelativeTransformSpace::World:
    default:
        return GetComponentTransform();
    }
}

FVector USceneComponent::GetSocketLocation(FName InSocketName) const
{
    return GetSocketTransform(InSocketName).GetLocation();
}

FRotator USceneComponent::GetSocketRotation(FName InSocketName) const
{
    return GetSocketTransform(InSocketName).Rotator();
}

// Section: visibility -----------------------------------------------------------------------------

void USceneComponent::PropagateVisibility(bool bNewVisibility)
{
    for (USceneComponent* Child : AttachChildren)
    {
        if (Child->bVisible != bNewVisibility)
        {
            Child->bVisible = bNewVisibility;
            // Comes before the hook, so an override of OnVisibilityChanged finds a current
            // transform if the component is now shown.
            Child->CatchUpIfShown();
            Child->OnVisibilityChanged();
        }
        // Goes on even when the child already had the value, since its own descendants may differ.
        Child->PropagateVisibility(bNewVisibility);
    }
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
    if (bVisible != bNewVisibility)
    {
        bVisible = bNewVisibility;
        CatchUpIfShown();
        OnVisibilityChanged();
    }
    // Runs even when this component's flag did not change, so a repeated call can still bring
    // differing children into line.
    if (bPropagateToChildren)
    {
        PropagateVisibility(bNewVisibility);
    }
}

void USceneComponent::ToggleVisibility(bool bPropagateToChildren)
{
    // Children receive this component's new value; their own flags are not flipped one by one.
    SetVisibility(!bVisible, bPropagateToChildren);
}

void USceneComponent::PropagateHiddenInGame(bool bNewHidden)
{
    for (USceneComponent* Child : AttachChildren)
    {
        if (Child->bHiddenInGame != bNewHidden)
        {
            Child->bHiddenInGame = bNewHidden;
            // A child whose bVisible is false stays stale here even when it is no longer hidden in
            // game.
            Child->CatchUpIfShown();
            Child->OnHiddenInGameChanged();
        }
        Child->PropagateHiddenInGame(bNewHidden);
    }
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
    if (bHiddenInGame != bNewHidden)
    {
        bHiddenInGame = bNewHidden;
        CatchUpIfShown();
        OnHiddenInGameChanged();
    }
    if (bPropagateToChildren)
    {
        PropagateHiddenInGame(bNewHidden);
    }
}
