/*
 * Gives a primitive component its collision: settings, registration with the scene, queries
 * against its own shape, overlap lookups and swept moves. The setters store their value in
 * BodyInstance and then go through OnSettingsChanged, which informs the scene. Transform and mesh
 * geometry updates may have been put off while they did not matter, so the catch-up methods run
 * before anything relies on them. Overlap records also live in BodyInstance; the getters here only
 * read them. A swept move asks the scene for hits, places the component, lets overlap events out
 * and finally raises hit events on both sides.
 */
#include "Collision/PrimitiveComponentCollision.h"

#include "Collision/CollisionProfile.h"
#include "Collision/MeshCollision.h"
#include "Collision/Scene/CollisionScene.h"
#include "Collision/Scene/CollisionSceneInternal.h"
#include "Collision/Scene/CollisionWorldSubsystem.h"
#include "Collision/Scene/ElementRaycast.h"
#include "Core/Memory/ScratchArray.h"
#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"
#include "World/Components/ShapeComponent.h"

#include <algorithm>

namespace
{
// Raises a scene's overlap events only when the outermost deferral ends.
class FScopedDeferOverlaps
{
public:
    explicit FScopedDeferOverlaps(FCollisionScene* InScene) : Scene(InScene)
    {
        // A null scene is allowed and makes the whole object do nothing.
        if (Scene)
        {
            Scene->BeginDeferOverlapUpdates();
        }
    }
    ~FScopedDeferOverlaps()
    {
        if (Scene)
        {
            Scene->EndDeferOverlapUpdates();
        }
    }
    // Copying is ruled out because each copy would end the same deferral once more.
    FScopedDeferOverlaps(const FScopedDeferOverlaps&) = delete;
    FScopedDeferOverlaps& operator=(const FScopedDeferOverlaps&) = delete;

private:
    FCollisionScene* Scene;
};

// The parameters of a swept move. One set per thread, refilled for each move so that its ignore
// lists keep their capacity; only the sweep reads them, and it calls no handlers, so moves made
// from hit or overlap handlers may refill it again.
const FComponentQueryParams&
GetMoveQueryParams(const AActor* Owner, const std::vector<TWeakObjectPtr<AActor>>& IgnoreActors,
                   const std::vector<TWeakObjectPtr<UPrimitiveComponent>>& IgnoreComponents)
{
    thread_local FComponentQueryParams Params(SCENE_QUERY_STAT(MoveComponent));
    // The object still holds the lists of the previous move on this thread, possibly of another
    // component, so both are emptied before filling.
    Params.ClearIgnoredActors();
    Params.ClearIgnoredComponents();
    // The owner is ignored as a whole, so a component does not collide with its siblings on the
    // same actor.
    Params.AddIgnoredActor(Owner);
    for (const TWeakObjectPtr<AActor>& Actor : IgnoreActors)
    {
        Params.AddIgnoredActor(Actor.Get());
    }
    for (const TWeakObjectPtr<UPrimitiveComponent>& Component : IgnoreComponents)
    {
        Params.AddIgnoredComponent(Component.Get());
    }
    return Params;
}

template <typename T> void SetIgnored(std::vector<TWeakObjectPtr<T>>& List, T* Object, bool bShouldIgnore)
{
    // Removes the object's own entry along with entries whose target is gone. Adding it afterwards
    // therefore leaves it in the list at most once, however often it is ignored, and the list does
    // not fill up with dead entries.
    List.erase(std::remove_if(List.begin(), List.end(),
                              [Object](const TWeakObjectPtr<T>& Entry) { return !Entry.IsValid() || Entry == Object; }),
               List.end());
    if (Object && bShouldIgnore)
    {
        List.push_back(Object);
    }
}
} // namespace

// An unchecked downcast: it is valid only because the object is the base part of a
// UPrimitiveComponent. Creating this class on its own would break the methods that use it.
UPrimitiveComponent& FPrimitiveComponentCollision::AsPrimitive()
{
    return static_cast<UPrimitiveComponent&>(*this);
}

const UPrimitiveComponent& FPrimitiveComponentCollision::AsPrimitive() const
{
    return static_cast<const UPrimitiveComponent&>(*this);
}

// Section: settings -------------------------------------------------------------------------------

void FPrimitiveComponentCollision::CatchUpDeferredTransform()
{
    UPrimitiveComponent& Primitive = AsPrimitive();
    if (Primitive.IsComponentToWorldStale())
    {
        Primitive.UpdateComponentToWorld();
    }
}

void FPrimitiveComponentCollision::OnSettingsChanged(bool bFilterChanged, bool bUpdateOverlaps)
{
    // With other settings its moves may matter to the scene again.
    CatchUpDeferredTransform();
    // Marks the settings as no longer matching a preset. Callers for which the preset name still
    // holds write it back after this method returns.
    BodyInstance.CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
    FCollisionScene* Scene = GetScene();
    // Without a scene the new values are simply stored, and take effect when the body is added
    // later.
    if (!Scene)
    {
        return;
    }
    Scene->NoteSettingsChanged();
    // The setters pass true only for a change of the enabled type. Object type and responses do
    // not go through the body filter update.
    if (bFilterChanged)
    {
        Scene->UpdateBodyFilter(AsPrimitive());
    }
    if (bUpdateOverlaps)
    {
        Scene->UpdateOverlaps(AsPrimitive());
    }
}

void FPrimitiveComponentCollision::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
    if (BodyInstance.CollisionEnabled != NewType)
    {
        BodyInstance.CollisionEnabled = NewType;
        // Has to follow the assignment, since it checks the new value, and come before
        // OnSettingsChanged, so that the scene updates overlaps with the mesh elements already in
        // place.
        CatchUpDeferredGeometry();
        OnSettingsChanged(true);
    }
}

ECollisionEnabled::Type FPrimitiveComponentCollision::GetCollisionEnabled() const
{
    const AActor* Owner = AsPrimitive().GetOwner();
    // The actor's switch overrides the answer without touching the stored setting, so switching
    // the actor back on brings the component's own value back.
    if (Owner && !Owner->GetActorEnableCollision())
    {
        return ECollisionEnabled::NoCollision;
    }
    return BodyInstance.CollisionEnabled;
}

void FPrimitiveComponentCollision::SetCollisionObjectType(ECollisionChannel Channel)
{
    // An out-of-range channel is ignored, and setting the current value again costs no scene
    // update and keeps the preset name.
    if (Channel < ECC_MAX && BodyInstance.ObjectType != Channel)
    {
        BodyInstance.ObjectType = Channel;
        OnSettingsChanged(false);
    }
}

void FPrimitiveComponentCollision::SetCollisionResponseToChannel(ECollisionChannel Channel,
                                                                 ECollisionResponse NewResponse)
{
    if (BodyInstance.ResponseToChannels.SetResponse(Channel, NewResponse))
    {
        OnSettingsChanged(false);
    }
}

void FPrimitiveComponentCollision::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
    if (BodyInstance.ResponseToChannels.SetAllChannels(NewResponse))
    {
        OnSettingsChanged(false);
    }
}

void FPrimitiveComponentCollision::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
    if (BodyInstance.ResponseToChannels != NewResponses)
    {
        BodyInstance.ResponseToChannels = NewResponses;
        OnSettingsChanged(false);
    }
}

void FPrimitiveComponentCollision::SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps)
{
    const UCollisionProfile::FProfile* Profile = UCollisionProfile::FindProfile(InCollisionProfileName);
    // An unknown name changes nothing, not even the stored profile name.
    if (!Profile)
    {
        return;
    }
    // Must be worked out before the next line overwrites the old value.
    const bool bFilterChanged = BodyInstance.CollisionEnabled != Profile->CollisionEnabled;
    BodyInstance.CollisionEnabled = Profile->CollisionEnabled;
    CatchUpDeferredGeometry();
    BodyInstance.ObjectType = Profile->ObjectType;
    BodyInstance.ResponseToChannels = Profile->Responses;
    OnSettingsChanged(bFilterChanged, bUpdateOverlaps);
    // Comes last because OnSettingsChanged has just set the name to Custom.
    BodyInstance.CollisionProfileName = Profile->Name;
}

void FPrimitiveComponentCollision::SetGenerateOverlapEvents(bool bInGenerateOverlapEvents)
{
    if (BodyInstance.bGenerateOverlapEvents != bInGenerateOverlapEvents)
    {
        BodyInstance.bGenerateOverlapEvents = bInGenerateOverlapEvents;
        const FName Profile = BodyInstance.CollisionProfileName;
        OnSettingsChanged(false);
        // Not a collision setting of the presets: the preset's name stays.
        BodyInstance.CollisionProfileName = Profile;
    }
}

void FPrimitiveComponentCollision::OnOwnerCollisionChanged()
{
    // The component's own settings stay as they are here, so its preset name is kept. Only the
    // scene's view of the body is renewed, after any postponed transform has been applied.
    CatchUpDeferredTransform();
    if (FCollisionScene* Scene = GetScene())
    {
        Scene->UpdateBodyFilter(AsPrimitive());
        Scene->UpdateOverlaps(AsPrimitive());
    }
}

// Section: registration and transform -------------------------------------------------------------

void FPrimitiveComponentCollision::RefreshShapeElement()
{
    UPrimitiveComponent& Primitive = AsPrimitive();
    FCollisionElement Element;
    if (const UBoxComponent* Box = Cast<const UBoxComponent>(&Primitive))
    {
        // Sizes are taken unscaled in all three cases; the component's scale comes in with its
        // transform when the element is posed.
        Element = FCollisionElement::MakeBox(Box->GetUnscaledBoxExtent());
    }
    else if (const USphereComponent* Sphere = Cast<const USphereComponent>(&Primitive))
    {
        Element = FCollisionElement::MakeSphere(Sphere->GetUnscaledSphereRadius());
    }
    else if (const UCapsuleComponent* Capsule = Cast<const UCapsuleComponent>(&Primitive))
    {
        Element = FCollisionElement::MakeCapsule(Capsule->GetUnscaledCapsuleRadius(),
                                                 Capsule->GetUnscaledCapsuleHalfHeight());
    }
    else
    {
        // Other components keep the elements they have. This matters for meshes, which use key 0
        // themselves and also pass through here on each transform update.
        return;
    }
    const FCollisionElement* Existing = BodyInstance.FindElement(0);
    // Replacing the element only when its shape differs makes the call cheap enough for each move
    // and each trace.
    if (!Existing || !Existing->IsSameShape(Element))
    {
        BodyInstance.SetElement(0, Element);
    }
}

void FPrimitiveComponentCollision::CatchUpDeferredGeometry()
{
    // Both conditions count: geometry must be owed, and collision must be on, or the refresh would
    // only be put off again.
    if (BodyInstance.bMeshGeometryDeferred && BodyInstance.CollisionEnabled != ECollisionEnabled::NoCollision)
    {
        RefreshCollisionGeometry();
    }
}

void FPrimitiveComponentCollision::RefreshCollisionGeometry()
{
    // False means that the component is not a mesh type handled there, so it is tried as a box,
    // sphere or capsule.
    if (!RefreshMeshCollision(AsPrimitive()))
    {
        RefreshShapeElement();
    }
}

void FPrimitiveComponentCollision::RegisterCollision()
{
    RefreshCollisionGeometry();
    UPrimitiveComponent& Primitive = AsPrimitive();
    FCollisionScene* Scene = UCollisionWorldSubsystem::FindScene(Primitive.GetWorld());
    // The geometry above is refreshed even if there is no scene or the body is already in one. The
    // second test keeps a repeated registration from adding the body twice.
    if (!Scene || BodyInstance.IsInScene())
    {
        return;
    }
    // The body has to be in the scene before its overlaps can be looked up.
    Scene->AddBody(Primitive);
    Scene->UpdateOverlaps(Primitive);
}

void FPrimitiveComponentCollision::UnregisterCollision()
{
    if (FCollisionScene* Scene = GetScene())
    {
        Scene->RemoveBody(AsPrimitive());
    }
}

void FPrimitiveComponentCollision::UpdateCollisionTransform()
{
    UPrimitiveComponent& Primitive = AsPrimitive();
    if (!Primitive.IsRegistered())
    {
        return;
    }
    // Brings the shape up to date before the scene handles the new transform, so that both changes
    // arrive together.
    RefreshShapeElement();
    if (FCollisionScene* Scene = GetScene())
    {
        Scene->UpdateBodyTransform(Primitive);
        // A body that no longer generates events may still hold records from before. They keep it
        // in the update so that those overlaps can end.
        if (BodyInstance.GetGenerateOverlapEvents() || !BodyInstance.Overlaps.empty())
        {
            Scene->UpdateOverlaps(Primitive);
        }
    }
}

bool FPrimitiveComponentCollision::CanDeferCollisionTransform() const
{
    const FCollisionScene* Scene = GetScene();
    // An unregistered component, or one without a scene, can always wait, as there is no body for
    // anyone to find. Otherwise the scene decides.
    return !AsPrimitive().IsRegistered() || !Scene || Scene->CanDeferBodyMove(AsPrimitive());
}

void FPrimitiveComponentCollision::NoteCollisionTransformDeferred()
{
    UPrimitiveComponent& Primitive = AsPrimitive();
    if (!Primitive.IsRegistered())
    {
        return;
    }
    // Only the transform is put off; the element's size is kept current, and the scene is told
    // that the body's position is out of date.
    RefreshShapeElement();
    if (FCollisionScene* Scene = GetScene())
    {
        Scene->NoteBodyMoveDeferred(Primitive);
    }
}

// Section: the component's own queries ------------------------------------------------------------

bool FPrimitiveComponentCollision::LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End,
                                                      const FCollisionQueryParams& Params)
{
    // Filled in before the early returns, so that a miss still leaves a result describing the
    // requested trace.
    OutHit = FHitResult(Start, End);
    const FVector Delta = End - Start;
    if (!IsQueryCollisionEnabled() || Delta.Size() < CollisionTolerances::MinQueryLengthCm)
    {
        return false;
    }
    UPrimitiveComponent& Primitive = AsPrimitive();
    RefreshShapeElement();
    const FTransform& ComponentToWorld = Primitive.GetComponentTransform();
    bool bHit = false;
    FElementRayHit Best;
    const FCollisionElement* BestElement = nullptr;
    for (const auto& [Key, Element] : BodyInstance.GetElements())
    {
        if (!BodyInstance.IsElementQueried(Element, Params.bTraceComplex))
        {
            continue;
        }
        FElementRayHit Hit;
        // Each hit shortens the search for the elements after it. Once one is hit at time 0.4, the
        // next is tested only up to 0.4.
        const double MaxTime = bHit ? Best.Time : 1.0;
        // The strict comparison means that for equal times the element with the lower key stays
        // the best one.
        if (RaycastElement(Element, ComputeElementPose(Element, ComponentToWorld), Start, Delta, MaxTime, Hit) &&
            (!bHit || Hit.Time < Best.Time))
        {
            bHit = true;
            Best = Hit;
            BestElement = &Element;
        }
    }
    if (!bHit)
    {
        return false;
    }
    OutHit.bBlockingHit = true;
    OutHit.bStartPenetrating = Best.bStartPenetrating;
    OutHit.Time = static_cast<float>(Best.Time);
    // A ray has no size, so the place where it stops and the point it touches are the same, and so
    // are the two normals.
    OutHit.Location = Best.ImpactPoint;
    OutHit.ImpactPoint = Best.ImpactPoint;
    OutHit.Normal = Best.ImpactNormal;
    OutHit.ImpactNormal = Best.ImpactNormal;
    OutHit.Distance = static_cast<float>((Best.ImpactPoint - Start).Size());
    OutHit.FaceIndex = Best.FaceIndex;
    OutHit.Item = BestElement->Item;
    OutHit.Component = &Primitive;
    OutHit.Actor = Primitive.GetOwner();
    return true;
}

bool FPrimitiveComponentCollision::SweepComponent(FHitResult& OutHit, const FVector Start, const FVector End,
                                                  const FQuat& ShapeWorldRotation,
                                                  const FCollisionShape& CollisionShape, bool bTraceComplex)
{
    OutHit = FHitResult(Start, End);
    FCollisionScene* Scene = GetScene();
    // Unlike the line trace, which tests the elements itself, this goes through the scene and
    // finds nothing for a component outside one.
    if (!Scene || !IsQueryCollisionEnabled())
    {
        return false;
    }
    FCollisionQueryParams Params(SCENE_QUERY_STAT(SweepComponent), bTraceComplex);
    FCollisionQueryFilter Filter;
    Filter.Params = &Params;
    // Limits the scene-wide sweep to this component. Filter refers to Params by address, so both
    // must live until the sweep returns.
    Filter.Only = &AsPrimitive();
    std::vector<FHitResult> Hits;
    if (!Scene->Sweep(Hits, Start, End, ShapeWorldRotation, CollisionShape, Filter, ECollisionQueryMode::Single))
    {
        return false;
    }
    // Relies on a successful sweep leaving at least one hit in the list.
    OutHit = Hits.front();
    return true;
}

FCollisionShape FPrimitiveComponentCollision::GetCollisionShape(float Inflation) const
{
    const UPrimitiveComponent& Primitive = AsPrimitive();
    if (const UBoxComponent* Box = Cast<const UBoxComponent>(&Primitive))
    {
        return FCollisionShape::MakeBox(Box->GetScaledBoxExtent() + FVector(Inflation));
    }
    if (const USphereComponent* Sphere = Cast<const USphereComponent>(&Primitive))
    {
        return FCollisionShape::MakeSphere(Sphere->GetScaledSphereRadius() + Inflation);
    }
    if (const UCapsuleComponent* Capsule = Cast<const UCapsuleComponent>(&Primitive))
    {
        // Inflation is added to the scaled sizes, and to both capsule values, which leaves the
        // straight part unchanged. Radius 34 and half height 88 inflated by 2 give 36 and 90, and
        // half height minus radius is 54 before and after.
        return FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius() + Inflation,
                                            Capsule->GetScaledCapsuleHalfHeight() + Inflation);
    }
    // Anything that is not a simple shape is represented by a box with the size of its bounds.
    return FCollisionShape::MakeBox(Primitive.GetBounds().BoxExtent + FVector(Inflation));
}

// Section: overlaps -------------------------------------------------------------------------------

void FPrimitiveComponentCollision::UpdateOverlaps()
{
    if (FCollisionScene* Scene = GetScene())
    {
        Scene->UpdateOverlaps(AsPrimitive());
    }
}

void FPrimitiveComponentCollision::GetOverlappingComponents(
    std::vector<UPrimitiveComponent*>& OutOverlappingComponents) const
{
    OutOverlappingComponents.clear();
    for (const FBodyInstance::FOverlapRecord& Record : BodyInstance.Overlaps)
    {
        UPrimitiveComponent* Other = Record.Other.Get();
        // Records are kept per item, so one instanced component can appear several times; the
        // search reduces it to one entry. Records whose component is gone are skipped.
        if (Other && std::find(OutOverlappingComponents.begin(), OutOverlappingComponents.end(), Other) ==
                         OutOverlappingComponents.end())
        {
            OutOverlappingComponents.push_back(Other);
        }
    }
}

void FPrimitiveComponentCollision::GetOverlappingActors(std::vector<AActor*>& OutOverlappingActors,
                                                        TSubclassOf<AActor> ClassFilter) const
{
    OutOverlappingActors.clear();
    for (const FBodyInstance::FOverlapRecord& Record : BodyInstance.Overlaps)
    {
        const UPrimitiveComponent* Other = Record.Other.Get();
        AActor* OtherActor = Other ? Other->GetOwner() : nullptr;
        // Without a class filter each actor passes. An actor touched through several of its
        // components is listed once.
        if (OtherActor && (!ClassFilter || OtherActor->IsA(ClassFilter)) &&
            std::find(OutOverlappingActors.begin(), OutOverlappingActors.end(), OtherActor) ==
                OutOverlappingActors.end())
        {
            OutOverlappingActors.push_back(OtherActor);
        }
    }
}

bool FPrimitiveComponentCollision::IsOverlappingComponent(const UPrimitiveComponent* OtherComp) const
{
    // The null test is needed for more than convenience: a record whose component is gone also
    // yields null and would match a null argument.
    return OtherComp && std::any_of(BodyInstance.Overlaps.begin(), BodyInstance.Overlaps.end(),
                                    [OtherComp](const FBodyInstance::FOverlapRecord& Record)
                                    { return Record.Other.Get() == OtherComp; });
}

bool FPrimitiveComponentCollision::IsOverlappingActor(const AActor* Other) const
{
    return Other && std::any_of(BodyInstance.Overlaps.begin(), BodyInstance.Overlaps.end(),
                                [Other](const FBodyInstance::FOverlapRecord& Record)
                                {
                                    const UPrimitiveComponent* Component = Record.Other.Get();
                                    return Component && Component->GetOwner() == Other;
                                });
}

std::vector<FOverlapInfo> FPrimitiveComponentCollision::GetOverlapInfos() const
{
    std::vector<FOverlapInfo> Infos;
    // Repeats are kept here, because entries for the same component can differ in their item.
    for (const FBodyInstance::FOverlapRecord& Record : BodyInstance.Overlaps)
    {
        if (UPrimitiveComponent* Other = Record.Other.Get())
        {
            FOverlapInfo Info(Other, Record.OtherItem);
            Info.bFromSweep = Record.bFromSweep;
            Infos.push_back(Info);
        }
    }
    return Infos;
}

// Section: swept moves ----------------------------------------------------------------------------

void FPrimitiveComponentCollision::IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore)
{
    SetIgnored(MoveIgnoreActors, Actor, bShouldIgnore);
}

void FPrimitiveComponentCollision::IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore)
{
    SetIgnored(MoveIgnoreComponents, Component, bShouldIgnore);
}

std::vector<AActor*> FPrimitiveComponentCollision::GetMoveIgnoreActors() const
{
    std::vector<AActor*> Actors;
    for (const TWeakObjectPtr<AActor>& Actor : MoveIgnoreActors)
    {
        if (AActor* Valid = Actor.Get())
        {
            Actors.push_back(Valid);
        }
    }
    return Actors;
}

bool FPrimitiveComponentCollision::MoveComponentWithCollision(const FVector& NewWorldLocation,
                                                              const FQuat& NewWorldRotation, bool bSweep,
                                                              FHitResult* OutHit, ETeleportType Teleport)
{
    UPrimitiveComponent& Primitive = AsPrimitive();
    const FVector TraceStart = Primitive.GetComponentLocation();
    const FVector Delta = NewWorldLocation - TraceStart;
    if (OutHit)
    {
        *OutHit = FHitResult(TraceStart, NewWorldLocation);
    }
    FCollisionScene* Scene = GetScene();
    // These cases place the component directly. A pure rotation ends up here as well, since its
    // distance is zero, and the division by Length further down is reached only with a usable
    // length.
    if (!bSweep || !Scene || !IsQueryCollisionEnabled() || Delta.Size() < CollisionTolerances::MinQueryLengthCm)
    {
        Primitive.SetWorldLocationAndRotation(NewWorldLocation, NewWorldRotation, false, nullptr, Teleport);
        return true;
    }

    const FComponentQueryParams& Params =
        GetMoveQueryParams(Primitive.GetOwner(), MoveIgnoreActors, MoveIgnoreComponents);
    const TScratchArray<FHitResult> HitsScratch;
    std::vector<FHitResult>& Hits = *HitsScratch;
    // The sweep uses the current rotation; the new one is applied at the end position without
    // being swept. Mode All is needed because touches are wanted along with the blocking hit, and
    // the loop below relies on hits coming in order of time.
    Scene->ComponentSweep(Hits, Primitive, TraceStart, NewWorldLocation, Primitive.GetComponentQuat(), Params,
                          ECollisionQueryMode::All);

    const FHitResult* Blocking = nullptr;
    const TScratchArray<FHitResult> TouchesScratch;
    std::vector<FHitResult>& Touches = *TouchesScratch;
    const double Length = Delta.Size();
    const FVector Direction = Delta / Length;
    for (const FHitResult& Hit : Hits)
    {
        if (!Hit.bBlockingHit)
        {
            // Only what the move really enters counts, not what it grazes or leaves.
            const double Approach = std::max(0.0, -(Direction | Hit.Normal));
            // How far the move goes on into the touched surface: the distance left after contact,
            // scaled by how directly it heads in. With length 100, time 0.9 and a head-on approach
            // the depth is 10; sliding along the surface gives 0, and so does moving away from it,
            // thanks to the clamp.
            const double Depth = (1.0 - Hit.Time) * Length * Approach;
            // A touch the move already starts inside of counts whatever its depth.
            if (Hit.bStartPenetrating ||
                Depth > CollisionTolerances::SweepPullBackCm + CollisionTolerances::InitialOverlapCm)
            {
                Touches.push_back(Hit);
            }
            continue;
        }
        // Moving out of what it starts inside of is always allowed.
        if (Hit.bStartPenetrating && (Delta | Hit.Normal) > 0.0)
        {
            // Skipping the hit lets the loop go on to later hits, so a component leaving one
            // obstacle can still be stopped by another.
            continue;
        }
        // The first hit that really blocks decides the move, and nothing behind it matters. The
        // pointer leads into Hits, which must not change while it is in use.
        Blocking = &Hit;
        break;
    }
    if (Blocking)
    {
        // What lies beyond the stopping point was never reached. A touch at exactly the blocking
        // time is kept.
        Touches.erase(std::remove_if(Touches.begin(), Touches.end(),
                                     [Blocking](const FHitResult& Touch) { return Touch.Time > Blocking->Time; }),
                      Touches.end());
    }
    // Location is where the shape comes to rest, as opposed to the impact point on the surface.
    const FVector FinalLocation = Blocking ? Blocking->Location : NewWorldLocation;
    {
        // Setting the location can update overlaps by itself, and the touches are added after
        // that. Deferring joins both into one round of events, and closing this block releases
        // them before the hit events, unless an outer deferral is still open.
        const FScopedDeferOverlaps Defer(Scene);
        Primitive.SetWorldLocationAndRotation(FinalLocation, NewWorldRotation, false, nullptr, Teleport);
        if (!Touches.empty())
        {
            // Handing over the touches reports things the move passed through completely. A thin
            // trigger crossed on the way does not overlap the final position and would be missed
            // otherwise.
            Scene->UpdateOverlaps(Primitive, &Touches);
        }
    }
    if (Blocking)
    {
        // The hit outlives the handlers, which may move things or destroy them.
        const FHitResult BlockingHit = *Blocking;
        if (OutHit)
        {
            *OutHit = BlockingHit;
        }
        UPrimitiveComponent* Other = BlockingHit.GetComponent();
        Primitive.OnComponentHit.Broadcast(&Primitive, BlockingHit.GetActor(), Other, FVector::ZeroVector, BlockingHit);
        if (Other)
        {
            // The other component gets the same hit seen from its side, so the reversed copy must
            // name the moving component and its owner as what was hit.
            FHitResult Reversed = BlockingHit.GetReversedHit();
            Reversed.Component = &Primitive;
            Reversed.Actor = Primitive.GetOwner();
            Other->OnComponentHit.Broadcast(Other, Primitive.GetOwner(), &Primitive, FVector::ZeroVector, Reversed);
        }
    }
    // The result is true for a blocked move too; whether something stopped it can be read from
    // OutHit.
    return true;
}
