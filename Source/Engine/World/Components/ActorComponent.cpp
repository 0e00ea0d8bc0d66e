/*
 * Carries a component from construction inside an actor, through registration and play, to
 * destruction. The constructor joins the owning actor's component list, and registering activates
 * the component, adds it to the actor's tick count and, if the actor is already in play,
 * initialises it and begins its play. RunTick then gates each frame's tick on the registered,
 * playing and enabled states. Destruction undoes these steps in reverse and leaves the actor's
 * list last.
 */
#include "World/Components/ActorComponent.h"

#include "World/Actor.h"
#include "World/World.h"

#include <algorithm>

IMPLEMENT_CLASS(UActorComponent);

UActorComponent::UActorComponent()
{
    // A component made inside another one (a light or mesh it draws with) belongs to that one's
    // actor, so it registers, ticks and draws like any other.
    const UActorComponent* const OuterComponent = Cast<UActorComponent>(GetOuter());
    // The outer component was constructed first, so its owner is already resolved and nesting
    // works to any depth: with actor A holding component B holding component C, C copies A from B.
    OwnerPrivate = OuterComponent ? OuterComponent->OwnerPrivate : Cast<AActor>(GetOuter());
    if (OwnerPrivate && !HasAnyFlags(RF_ClassDefaultObject))
    {
        OwnerPrivate->AddOwnedComponent(this);
    }
}

UWorld* UActorComponent::GetWorld() const
{
    return OwnerPrivate ? OwnerPrivate->GetWorld() : UObject::GetWorld();
}

void UActorComponent::RegisterComponent()
{
    if (bRegistered || IsBeingDestroyed() || !OwnerPrivate || OwnerPrivate->IsActorBeingDestroyed())
    {
        return;
    }
    // Set before OnRegister, so a nested RegisterComponent call made from there returns early
    // instead of counting the component twice.
    bRegistered = true;
    if (!bIsActive && bAutoActivate)
    {
        bIsActive = true;
    }
    if (PrimaryComponentTick.bCanEverTick)
    {
        // An inactive component registers with its tick off, even if bStartWithTickEnabled is set;
        // Activate turns it on later.
        PrimaryComponentTick.SetTickFunctionEnable(PrimaryComponentTick.bStartWithTickEnabled && bIsActive);
        bCountedAsTickable = true;
        ++OwnerPrivate->NumTickableComponents;
    }
    OnRegister();
    // Before the actor starts play, registration stops here and leaves initialisation and
    // BeginPlay undone.
    if (OwnerPrivate->HasActorBegunPlay() || OwnerPrivate->IsActorBeginningPlay())
    {
        if (bWantsInitializeComponent && !bInitialized)
        {
            InitializeComponent();
            bInitialized = true;
        }
        if (!bHasBegunPlay)
        {
            BeginPlay();
        }
    }
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
    // Without an owner there is no actor to count ticks or start play, so the path below only
    // activates and calls OnRegister.
    if (OwnerPrivate)
    {
        RegisterComponent();
        return;
    }
    if (bRegistered || IsBeingDestroyed() || !InWorld)
    {
        return;
    }
    bRegistered = true;
    if (!bIsActive && bAutoActivate)
    {
        bIsActive = true;
    }
    OnRegister();
}

void UActorComponent::UnregisterComponent()
{
    if (!bRegistered)
    {
        return;
    }
    // OnUnregister still sees bRegistered as true.
    OnUnregister();
    bRegistered = false;
    StopCountingAsTickable();
}

void UActorComponent::StopCountingAsTickable()
{
    // Testing this flag rather than bCanEverTick keeps the count balanced if bCanEverTick changes
    // after registration. It is set only where an owner exists, so OwnerPrivate is non-null below.
    if (bCountedAsTickable)
    {
        bCountedAsTickable = false;
        --OwnerPrivate->NumTickableComponents;
    }
}

void UActorComponent::DestroyComponent()
{
    if (IsBeingDestroyed())
    {
        return;
    }
    if (bHasBegunPlay)
    {
        EndPlay(EEndPlayReason::Destroyed);
    }
    if (bInitialized)
    {
        UninitializeComponent();
        bInitialized = false;
    }
    UnregisterComponent();
    OnComponentDestroyed(false);
    ConditionalBeginDestroy();
}

void UActorComponent::BeginDestroy()
{
    // After DestroyComponent this is already false, so OnUnregister does not run a second time.
    if (bRegistered)
    {
        OnUnregister();
        bRegistered = false;
        StopCountingAsTickable();
    }
    if (OwnerPrivate)
    {
        OwnerPrivate->RemoveOwnedComponent(this);
    }
    Super::BeginDestroy();
}

void UActorComponent::Activate(bool bReset)
{
    (void)bReset;
    bIsActive = true;
    if (PrimaryComponentTick.bCanEverTick)
    {
        PrimaryComponentTick.SetTickFunctionEnable(true);
    }
}

void UActorComponent::Deactivate()
{
    bIsActive = false;
    PrimaryComponentTick.SetTickFunctionEnable(false);
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
    if (bNewActive)
    {
        Activate(bReset);
    }
    else
    {
        Deactivate();
    }
}

void UActorComponent::BeginPlay()
{
    bHasBegunPlay = true;
}

void UActorComponent::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    (void)EndPlayReason;
    bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
    (void)DeltaTime;
    (void)TickType;
    (void)ThisTickFunction;
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
    if (PrimaryComponentTick.bCanEverTick)
    {
        PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
    }
}

bool UActorComponent::ShouldTick() const
{
    return PrimaryComponentTick.bCanEverTick && PrimaryComponentTick.IsTickFunctionEnabled() && bRegistered &&
           bHasBegunPlay && !IsBeingDestroyed();
}

void UActorComponent::RunTick(float DeltaSeconds, bool bPaused)
{
    if (!ShouldTick() || (bPaused && !PrimaryComponentTick.bTickEvenWhenPaused))
    {
        return;
    }
    float TickDelta = 0.0f;
    if (PrimaryComponentTick.Advance(DeltaSeconds, TickDelta))
    {
        // Receives the TickDelta that Advance filled in, not the frame's DeltaSeconds.
        TickComponent(TickDelta, bPaused ? LEVELTICK_PauseTick : LEVELTICK_All, &PrimaryComponentTick);
    }
}

bool UActorComponent::ComponentHasTag(FName Tag) const
{
    // A None tag never matches, even if the list contains one.
    return !Tag.IsNone() && std::find(ComponentTags.begin(), ComponentTags.end(), Tag) != ComponentTags.end();
}

void UActorComponent::OnRegister() {}

void UActorComponent::OnUnregister() {}
