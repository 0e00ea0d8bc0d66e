/*
 * Implements the base actor: a set of owned components, one of which may be the root that gives
 * the actor its transform. Spawning runs from PostSpawnInitialize through FinishSpawning and
 * PostActorConstruction to DispatchBeginPlay, and each stage sets flags that the later ones test,
 * so the order matters. Destroy leads back through RouteEndPlay, which ends play and uninitializes
 * components. Transform and attachment calls are passed on to the root and do nothing useful
 * without one. Loops that call out to component code mostly run over a copy of the component list,
 * because such code may add or remove components.
 */
#include "World/Actor.h"

#include "Core/Strings/CaseRules.h"
#include "Input/InputComponent.h"
#include "World/Components/ActorComponent.h"
#include "World/Components/PrimitiveComponent.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/CameraComponent.h"
#include "World/GameFramework/Camera/CameraTypes.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AActor);

namespace
{
// Timers of actors outside any world go here so GetWorldTimerManager always has an answer.
FTimerManager& GetDetachedTimerManager()
{
    // Made on first use and never deleted, so it stays valid for actors torn down during static
    // destruction.
    static FTimerManager* Manager = new FTimerManager();
    return *Manager;
}
} // namespace

AActor::AActor()
{
    // The world is found through the chain of outers, and stays null for an actor created outside
    // one.
    WorldPrivate = GetTypedOuter<UWorld>();
}

FTimerManager& AActor::GetWorldTimerManager() const
{
    // The answer follows WorldPrivate, so a timer must be cleared under the same world state in
    // which it was set.
    return WorldPrivate ? WorldPrivate->GetTimerManager() : GetDetachedTimerManager();
}

UGameInstance* AActor::GetGameInstance() const
{
    return WorldPrivate ? WorldPrivate->GetGameInstance() : nullptr;
}

// Section: components -----------------------------------------------------------------------------

void AActor::AddOwnedComponent(UActorComponent* Component)
{
    // No check for null or duplicates is made here, and the loops below call through each pointer,
    // so the caller must pass a valid component once.
    OwnedComponents.push_back(Component);
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
    OwnedComponents.erase(std::remove(OwnedComponents.begin(), OwnedComponents.end(), Component),
                          OwnedComponents.end());
    // The root must not point at a component the actor no longer owns. No other component is
    // promoted in its place.
    if (RootComponent == Component)
    {
        RootComponent = nullptr;
    }
}

// Accepts null, which leaves the actor without a transform, but refuses a component owned by
// another actor. It only changes the pointer: nothing is attached or registered.
bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
    if (NewRootComponent && NewRootComponent->GetOwner() != this)
    {
        return false;
    }
    RootComponent = NewRootComponent;
    return true;
}

// Returns the first match in the order the components were added; subclasses of the class count as
// well.
UActorComponent* AActor::FindComponentByClass(const UClass* ComponentClass) const
{
    for (UActorComponent* Component : OwnedComponents)
    {
        if (Component->IsA(ComponentClass))
        {
            return Component;
        }
    }
    return nullptr;
}

std::vector<UActorComponent*> AActor::GetComponentsByClass(const UClass* ComponentClass) const
{
    std::vector<UActorComponent*> Result;
    for (UActorComponent* Component : OwnedComponents)
    {
        if (Component->IsA(ComponentClass))
        {
            Result.push_back(Component);
        }
    }
    return Result;
}

// Creates a component with this actor as its outer, places it and registers it. With
// bDeferredFinish the caller can set more properties first, but must then call RegisterComponent
// itself.
UActorComponent* AActor::AddComponentByClass(const UClass* Class, bool bManualAttachment,
                                             const FTransform& RelativeTransform, bool bDeferredFinish)
{
    UActorComponent* Component = NewObject<UActorComponent>(this, Class);
    if (!Component)
    {
        return nullptr;
    }
    if (USceneComponent* Scene = Cast<USceneComponent>(Component))
    {
        // Set before registration, so the component is registered at its final place.
        Scene->SetRelativeTransform(RelativeTransform);
        if (!RootComponent)
        {
            // The first scene component becomes the root even when manual attachment was asked
            // for, since there is nothing to attach it to.
            RootComponent = Scene;
        }
        else if (!bManualAttachment)
        {
            Scene->SetupAttachment(RootComponent);
        }
    }
    if (!bDeferredFinish)
    {
        Component->RegisterComponent();
    }
    return Component;
}

void AActor::RegisterAllComponents()
{
    // Parents first so children compute their world transform from a placed parent.
    if (RootComponent)
    {
        RootComponent->RegisterComponent();
    }
    // Registering may change OwnedComponents, which would invalidate iterators into it. Components
    // added meanwhile are not visited by this loop. The root usually comes round again here, so
    // RegisterComponent has to accept a repeated call.
    const std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        Component->RegisterComponent();
    }
}

void AActor::UnregisterAllComponents()
{
    const std::vector<UActorComponent*> Components = OwnedComponents;
    // Reverse order, so components added later, which may depend on earlier ones, leave first.
    for (auto It = Components.rbegin(); It != Components.rend(); ++It)
    {
        (*It)->UnregisterComponent();
    }
}

// Section: life cycle -----------------------------------------------------------------------------

void AActor::PostSpawnInitialize(const FTransform& SpawnTransform, bool bDeferConstruction, bool bFromMap)
{
    // Both flags are kept because FinishSpawning may run much later and needs them then.
    bSpawnedFromMap = bFromMap;
    bDeferredSpawn = bDeferConstruction;
    // Without an explicit root, the first scene component that has no attach parent is taken,
    // since a child component can't stand for the whole actor.
    if (!RootComponent)
    {
        for (UActorComponent* Component : OwnedComponents)
        {
            USceneComponent* Scene = Cast<USceneComponent>(Component);
            if (Scene && !Scene->GetAttachParent())
            {
                RootComponent = Scene;
                break;
            }
        }
    }
    if (RootComponent)
    {
        // Location and rotation come from the spawn transform, but the scales are multiplied: a
        // root authored at scale 2 and spawned at 1.5 ends at 3.
        const FVector RootScale = RootComponent->GetRelativeScale3D();
        RootComponent->SetWorldTransform(FTransform(SpawnTransform.GetRotation(), SpawnTransform.GetLocation(),
                                                    RootScale * SpawnTransform.GetScale3D()));
    }
    // Comes after the root is placed, so components register at the spawn position.
    RegisterAllComponents();
    PostActorCreated();
    // A deferred spawn stops here, and its caller must call FinishSpawning to complete the actor.
    if (!bDeferConstruction)
    {
        FinishSpawning(SpawnTransform);
    }
}

void AActor::FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform)
{
    // Makes a second call harmless once the actor is initialized, and drops actors destroyed while
    // they waited.
    if (bActorInitialized || IsActorBeingDestroyed())
    {
        return;
    }
    // Only a deferred spawn is moved again. Location and rotation are taken; the scale stays as
    // PostSpawnInitialize set it.
    if (bDeferredSpawn && !bIsDefaultTransform && RootComponent)
    {
        RootComponent->SetWorldLocationAndRotation(Transform.GetLocation(), Transform.GetRotation());
    }
    // Actors loaded from a map do not run OnConstruction here.
    if (!bSpawnedFromMap)
    {
        OnConstruction(RootComponent ? RootComponent->GetComponentTransform() : Transform);
    }
    // OnConstruction may have destroyed the actor, and then it must not go on to initialize or
    // begin play.
    if (IsActorBeingDestroyed())
    {
        return;
    }
    PostActorConstruction();
}

// Initializes the components between the two hooks, then marks the actor ready. If the world is
// already playing, BeginPlay follows at once; otherwise DispatchBeginPlay has to be called later.
void AActor::PostActorConstruction()
{
    PreInitializeComponents();
    const std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        // bInitialized keeps a component from being initialized twice and tells RouteEndPlay which
        // ones to uninitialize.
        if (Component->IsRegistered() && Component->bWantsInitializeComponent && !Component->bInitialized)
        {
            Component->InitializeComponent();
            Component->bInitialized = true;
        }
    }
    PostInitializeComponents();
    // Set before DispatchBeginPlay, which returns early without it.
    bActorInitialized = true;
    if (WorldPrivate && WorldPrivate->HasBegunPlay() && !IsActorBeingDestroyed())
    {
        DispatchBeginPlay();
    }
}

// An empty hook for subclasses. It runs when the components are initialized but bActorInitialized
// is still false.
void AActor::PostInitializeComponents() {}

// The guarded way into BeginPlay: it runs once, on an initialized actor that is not being
// destroyed. The flag bActorBeginningPlay also stops a nested call from inside BeginPlay.
void AActor::DispatchBeginPlay()
{
    if (bActorHasBegunPlay || bActorBeginningPlay || IsActorBeingDestroyed() || !bActorInitialized)
    {
        return;
    }
    if (PrimaryActorTick.bCanEverTick)
    {
        // Both conditions must hold, so an actor that switched its tick off before play stays off
        // even if it is set to start enabled.
        PrimaryActorTick.SetTickFunctionEnable(PrimaryActorTick.bStartWithTickEnabled &&
                                               PrimaryActorTick.IsTickFunctionEnabled());
    }
    bActorBeginningPlay = true;
    // Cleared here and set by AActor::BeginPlay, so the check below catches an override that never
    // calls its base. An actor destroyed during BeginPlay is exempt.
    bBeginPlayCalledSuper = false;
    BeginPlay();
    bActorBeginningPlay = false;
    checkf(bBeginPlayCalledSuper || IsActorBeingDestroyed(), "%s::BeginPlay did not call Super::BeginPlay",
           GetClass()->GetCppName().c_str());
    // BeginPlay may destroy the actor; it must not be marked as playing after its EndPlay has run.
    if (!IsActorBeingDestroyed())
    {
        bActorHasBegunPlay = true;
    }
}

// Overrides must call this version, because it starts the life span timer and begins play on the
// components.
void AActor::BeginPlay()
{
    bBeginPlayCalledSuper = true;
    if (InitialLifeSpan > 0.0f)
    {
        SetLifeSpan(InitialLifeSpan);
    }
    const std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        // Components that already began play are passed over, so each gets BeginPlay once.
        if (Component->IsRegistered() && !Component->HasBegunPlay() && !Component->IsBeingDestroyed())
        {
            Component->BeginPlay();
        }
    }
}

void AActor::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // Also lets through an actor that is still inside BeginPlay, so destroying it there ends play
    // on what had begun.
    if (!bActorHasBegunPlay && !bActorBeginningPlay)
    {
        return;
    }
    // Cleared before the broadcast, so a handler that asks sees the actor as no longer playing.
    bActorHasBegunPlay = false;
    OnEndPlay.Broadcast(this, EndPlayReason);
    const std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        if (Component->HasBegunPlay())
        {
            Component->EndPlay(EndPlayReason);
        }
    }
    // Comes last, so timers that the handlers or components set on this actor while ending play
    // are removed too.
    GetWorldTimerManager().ClearAllTimersForObject(this);
}

// Undoes initialization as well as play. Components are uninitialized even if play never began,
// while an actor that was never initialized is left alone.
void AActor::RouteEndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (bActorInitialized)
    {
        if (bActorHasBegunPlay || bActorBeginningPlay)
        {
            EndPlay(EndPlayReason);
        }
        const std::vector<UActorComponent*> Components = OwnedComponents;
        for (UActorComponent* Component : Components)
        {
            if (Component->bInitialized)
            {
                Component->UninitializeComponent();
                Component->bInitialized = false;
            }
        }
    }
}

// Does nothing by itself; RunTick calls the override with the delta that Advance worked out.
void AActor::Tick(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

// Runs the actor's own tick, then those of its components. The actor ticks only after BeginPlay
// has finished, and while paused only if bTickEvenWhenPaused is set. Components are called
// whatever the actor's tick state, and they get bPaused to decide for themselves.
void AActor::RunTick(float DeltaSeconds, bool bPaused)
{
    if (PrimaryActorTick.bCanEverTick && PrimaryActorTick.IsTickFunctionEnabled() && bActorHasBegunPlay &&
        (!bPaused || PrimaryActorTick.bTickEvenWhenPaused))
    {
        float TickDelta = 0.0f;
        // Advance decides whether a tick is due in this frame and fills TickDelta, which is passed
        // on in place of DeltaSeconds.
        if (PrimaryActorTick.Advance(DeltaSeconds, TickDelta))
        {
            Tick(TickDelta);
        }
    }
    // Most actors' components never tick, and looking at each of them every frame costs a trip to
    // memory per component. Index loop: a tick may add or remove components.
    for (std::size_t Index = 0; NumTickableComponents > 0 && Index < OwnedComponents.size(); ++Index)
    {
        OwnedComponents[Index]->RunTick(DeltaSeconds, bPaused);
    }
}

void AActor::Destroyed()
{
    // Play ends before OnDestroyed is broadcast, so its listeners see an actor that has already
    // shut down.
    RouteEndPlay(EEndPlayReason::Destroyed);
    OnDestroyed.Broadcast(this);
}

// Returns true when destruction is already under way, so repeated calls do no further work. In a
// world the outcome is whatever DestroyActor reports.
bool AActor::Destroy()
{
    if (IsActorBeingDestroyed())
    {
        return true;
    }
    if (WorldPrivate)
    {
        return WorldPrivate->DestroyActor(this);
    }
    // An actor without a world does the steps itself. The flag goes first, so a handler that calls
    // Destroy again returns at the top.
    bActorIsBeingDestroyed = true;
    Destroyed();
    ConditionalBeginDestroy();
    return true;
}

void AActor::BeginDestroy()
{
    // EndPlay returns early for an actor that never began play, so timers set on such an actor are
    // cleared here.
    GetWorldTimerManager().ClearAllTimersForObject(this);
    Super::BeginDestroy();
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
    // Has no effect on an actor that can never tick.
    if (PrimaryActorTick.bCanEverTick)
    {
        PrimaryActorTick.SetTickFunctionEnable(bEnabled);
    }
}

void AActor::LifeSpanExpired()
{
    Destroy();
}

// Zero or less cancels the timer, so the actor lives on.
void AActor::SetLifeSpan(float InLifespan)
{
    // Kept so that a life span set before play is applied again by BeginPlay, which then counts
    // the full time from that moment.
    InitialLifeSpan = InLifespan;
    if (InLifespan > 0.0f)
    {
        GetWorldTimerManager().SetTimer(TimerHandle_LifeSpanExpired, this, &AActor::LifeSpanExpired, InLifespan);
    }
    else
    {
        GetWorldTimerManager().ClearTimer(TimerHandle_LifeSpanExpired);
    }
}

float AActor::GetLifeSpan() const
{
    const float Remaining = GetWorldTimerManager().GetTimerRemaining(TimerHandle_LifeSpanExpired);
    // A negative remainder is reported as 0, so callers never see a value below zero.
    return Remaining >= 0.0f ? Remaining : 0.0f;
}

// Section: owner and flags ------------------------------------------------------------------------

void AActor::SetOwner(AActor* NewOwner)
{
    // Walks up the new owner's chain and ignores the request if it leads back here. If A owns B,
    // then A.SetOwner(B) checks B, reaches A and leaves the owner as it was. Without this, walks
    // such as this one would never end. Null passes and clears the owner.
    for (AActor* Check = NewOwner; Check; Check = Check->GetOwner())
    {
        if (Check == this)
        {
            return;
        }
    }
    Owner = NewOwner;
}

APawn* AActor::GetInstigator() const
{
    return Instigator.Get();
}

void AActor::SetInstigator(APawn* InInstigator)
{
    Instigator = InInstigator;
}

AController* AActor::GetInstigatorController() const
{
    const APawn* Pawn = Instigator.Get();
    // Null when there is no instigator; a pawn without a controller may also give null.
    return Pawn ? Pawn->GetController() : nullptr;
}

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
    bHidden = bNewHidden;
}

void AActor::SetActorEnableCollision(bool bNewActorEnableCollision)
{
    // An unchanged value returns early and spares the components an overlap update.
    if (bActorEnableCollision == bNewActorEnableCollision)
    {
        return;
    }
    // Changed before the components are told, so one that reads the actor's flag sees the new
    // value.
    bActorEnableCollision = bNewActorEnableCollision;
    // Collision glue: the components enter or leave the query scene and update their overlaps.
    // By index, without a copy: an overlap handler may add components while this runs.
    for (std::size_t Index = 0; Index < OwnedComponents.size(); ++Index)
    {
        if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(OwnedComponents[Index]))
        {
            Primitive->OnOwnerCollisionChanged();
        }
    }
}

bool AActor::WasRecentlyRendered(float Tolerance) const
{
    const UWorld* const World = GetWorld();
    // True if the last render lies no more than Tolerance seconds back: rendered at 10.0, asked at
    // 10.1 with a tolerance of 0.2, it holds. Without a world it is false.
    return World && World->GetTimeSeconds() - LastRenderTime <= Tolerance;
}

bool AActor::ActorHasTag(FName Tag) const
{
    // The none name never matches, even if Tags contains it.
    return !Tag.IsNone() && std::find(Tags.begin(), Tags.end(), Tag) != Tags.end();
}

// Section: transform ------------------------------------------------------------------------------

FTransform AActor::GetActorTransform() const
{
    // An actor without a root reads as standing at the origin, unrotated and at scale one; the
    // getters below follow the same rule.
    return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorLocation() const
{
    return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
    return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
    return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
    return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector;
}

FVector AActor::GetActorForwardVector() const
{
    // The direction vectors come from the quaternion, so without a root they are the unrotated
    // axes.
    return GetActorQuat().GetForwardVector();
}

FVector AActor::GetActorRightVector() const
{
    return GetActorQuat().GetRightVector();
}

FVector AActor::GetActorUpVector() const
{
    return GetActorQuat().GetUpVector();
}

// The result only says whether there was a root to move. A sweep that stops early still returns
// true, so read OutSweepHitResult for that; without a root it is left untouched.
bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                              ETeleportType Teleport)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocation(NewLocation, bSweep, OutSweepHitResult, Teleport);
    return true;
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport)
{
    if (!RootComponent)
    {
        return false;
    }
    // Rotation alone is never swept, hence false and no hit result.
    RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
    return true;
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
    return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                         FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
    return true;
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                               ETeleportType Teleport)
{
    if (!RootComponent)
    {
        return false;
    }
    // Sets the root's world transform, scale included, unlike SetActorLocationAndRotation.
    RootComponent->SetWorldTransform(NewTransform, bSweep, OutSweepHitResult, Teleport);
    return true;
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
    if (RootComponent)
    {
        RootComponent->SetWorldScale3D(NewScale3D);
    }
}

void AActor::SetActorRelativeLocation(const FVector& NewRelativeLocation)
{
    if (RootComponent)
    {
        // Relative to whatever the root is attached to; for an unattached root this is the same as
        // world space.
        RootComponent->SetRelativeLocation(NewRelativeLocation);
    }
}

void AActor::SetActorRelativeRotation(const FRotator& NewRelativeRotation)
{
    if (RootComponent)
    {
        RootComponent->SetRelativeRotation(NewRelativeRotation);
    }
}

void AActor::AddActorWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                 ETeleportType Teleport)
{
    if (RootComponent)
    {
        // The offset is along the world axes; AddActorLocalOffset uses the root's own. For an
        // actor turned 90 degrees in yaw, an X offset of 100 moves it along world X here, but
        // along world Y there.
        RootComponent->AddWorldOffset(DeltaLocation, bSweep, OutSweepHitResult, Teleport);
    }
}

void AActor::AddActorWorldRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                   ETeleportType Teleport)
{
    if (RootComponent)
    {
        RootComponent->AddWorldRotation(DeltaRotation, bSweep, OutSweepHitResult, Teleport);
    }
}

void AActor::AddActorLocalOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                 ETeleportType Teleport)
{
    if (RootComponent)
    {
        RootComponent->AddLocalOffset(DeltaLocation, bSweep, OutSweepHitResult, Teleport);
    }
}

void AActor::AddActorLocalRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                   ETeleportType Teleport)
{
    if (RootComponent)
    {
        RootComponent->AddLocalRotation(DeltaRotation, bSweep, OutSweepHitResult, Teleport);
    }
}

bool AActor::TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, bool bIsATest, bool bNoCheck)
{
    (void)bNoCheck;
    if (!RootComponent)
    {
        return false;
    }
    if (!bIsATest)
    {
        // Not swept, and flagged as a physics teleport, so the change counts as a jump and not as
        // motion.
        RootComponent->SetWorldLocationAndRotation(DestLocation, DestRotation, false, nullptr,
                                                   ETeleportType::TeleportPhysics);
    }
    return true;
}

FVector AActor::GetVelocity() const
{
    return RootComponent ? RootComponent->GetComponentVelocity() : FVector::ZeroVector;
}

double AActor::GetDistanceTo(const AActor* OtherActor) const
{
    // A null actor gives 0, the same as two actors at one spot, so callers that care must test for
    // null first.
    return OtherActor ? FVector::Dist(GetActorLocation(), OtherActor->GetActorLocation()) : 0.0;
}

double AActor::GetHorizontalDistanceTo(const AActor* OtherActor) const
{
    // Leaves out height: from (0, 0, 0) to (3, 4, 12) this gives 5, while GetDistanceTo gives 13.
    return OtherActor ? FVector::Dist2D(GetActorLocation(), OtherActor->GetActorLocation()) : 0.0;
}

void AActor::GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent,
                            bool bIncludeFromChildActors) const
{
    (void)bOnlyCollidingComponents;
    (void)bIncludeFromChildActors;
    // Starts invalid and grows to enclose the box of each registered scene component. If none adds
    // to it, bIsValid stays false and both outputs become zero.
    FBox Box;
    for (UActorComponent* Component : OwnedComponents)
    {
        const USceneComponent* Scene = Cast<USceneComponent>(Component);
        if (Scene && Scene->IsRegistered())
        {
            Box += Scene->GetBounds().GetBox();
        }
    }
    if (Box.bIsValid)
    {
        Box.GetCenterAndExtents(OutOrigin, OutBoxExtent);
    }
    else
    {
        OutOrigin = FVector::ZeroVector;
        OutBoxExtent = FVector::ZeroVector;
    }
}

void AActor::GetSimpleCollisionCylinder(float& OutCollisionRadius, float& OutCollisionHalfHeight) const
{
    if (!RootComponent)
    {
        OutCollisionRadius = 0.0f;
        OutCollisionHalfHeight = 0.0f;
        return;
    }
    // Only the root is asked, so the size of other components counts only as far as the root
    // includes it.
    RootComponent->CalcBoundingCylinder(OutCollisionRadius, OutCollisionHalfHeight);
}

// Section: attachment -----------------------------------------------------------------------------

bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
    if (!ParentActor || !ParentActor->RootComponent)
    {
        return false;
    }
    // Attaches root to root, so both actors need one.
    return AttachToComponent(ParentActor->RootComponent, AttachmentRules, SocketName);
}

// Attaches the root component and keeps the Children lists of the old and new parent actors in
// step with it.
bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                               FName SocketName)
{
    if (!RootComponent || !Parent)
    {
        return false;
    }
    // Read before attaching, because afterwards the root already names the new parent.
    AActor* OldParent = GetAttachParentActor();
    // On failure nothing has been changed in the Children lists, so they still match the old
    // attachment.
    if (!RootComponent->AttachToComponent(Parent, AttachmentRules, SocketName))
    {
        return false;
    }
    if (OldParent)
    {
        // Removal comes before the push below, so attaching again to the same parent leaves one
        // entry and not two.
        std::erase(OldParent->Children, this);
    }
    if (AActor* NewParent = Parent->GetOwner())
    {
        NewParent->Children.push_back(this);
    }
    return true;
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
    if (!RootComponent || !RootComponent->GetAttachParent())
    {
        return;
    }
    // The old parent can only be found while the root is still attached, so its list is updated
    // before the detach.
    if (AActor* OldParent = GetAttachParentActor())
    {
        std::erase(OldParent->Children, this);
    }
    RootComponent->DetachFromComponent(DetachmentRules);
}

// Derived from the root's attachment and not stored, so it needs no upkeep. It is null if the
// parent component has no owner.
AActor* AActor::GetAttachParentActor() const
{
    if (RootComponent && RootComponent->GetAttachParent())
    {
        return RootComponent->GetAttachParent()->GetOwner();
    }
    return nullptr;
}

void AActor::GetAttachedActors(std::vector<AActor*>& OutActors, bool bResetArray) const
{
    // With bResetArray false the children are appended, which lets a caller gather those of
    // several actors in one array.
    if (bResetArray)
    {
        OutActors.clear();
    }
    for (AActor* Child : Children)
    {
        // Children no longer valid may still be listed, so they are filtered out here.
        if (IsValid(Child))
        {
            OutActors.push_back(Child);
        }
    }
}

// Section: view and input -------------------------------------------------------------------------

void AActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    // The first active camera component supplies the whole view. Otherwise only location and
    // rotation are filled from the eyes, and the other fields of OutResult keep what the caller
    // put in.
    if (bFindCameraComponentWhenViewTarget)
    {
        for (UActorComponent* Component : OwnedComponents)
        {
            UCameraComponent* Camera = Cast<UCameraComponent>(Component);
            if (Camera && Camera->IsActive())
            {
                Camera->GetCameraView(DeltaTime, OutResult);
                return;
            }
        }
    }
    GetActorEyesViewPoint(OutResult.Location, OutResult.Rotation);
}

void AActor::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    OutLocation = GetActorLocation();
    OutRotation = GetActorRotation();
}

void AActor::EnableInput(APlayerController* PlayerController)
{
    if (!PlayerController)
    {
        return;
    }
    // Created on first use and then kept, so bindings made on it remain through later disable and
    // enable calls.
    if (!InputComponent)
    {
        InputComponent = NewObject<UInputComponent>(
            this, MakeUniqueObjectName(this, UInputComponent::StaticClass(), "InputComponent"));
        InputComponent->RegisterComponent();
    }
    PlayerController->PushInputComponent(InputComponent);
}

void AActor::DisableInput(APlayerController* PlayerController)
{
    if (!InputComponent)
    {
        return;
    }
    // A given controller loses the component alone; null means all player controllers of the
    // world. InputComponent itself is not destroyed either way.
    if (PlayerController)
    {
        PlayerController->PopInputComponent(InputComponent);
        return;
    }
    if (UWorld* World = GetWorld())
    {
        for (APlayerController* Controller : World->GetPlayerControllers())
        {
            Controller->PopInputComponent(InputComponent);
        }
    }
}
