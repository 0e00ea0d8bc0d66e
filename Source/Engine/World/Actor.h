#pragma once

#include "Core/Delegates/Delegate.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/Name.h"
#include "Object/ObjectGlobals.h"
#include "Object/WeakObjectPtr.h"
#include "World/EngineTypes.h"
#include "World/TimerManager.h"

#include <string>
#include <vector>

class AActor;
class AController;
class APawn;
class APlayerController;
class UActorComponent;
class UGameInstance;
class UInputComponent;
class USceneComponent;
class UWorld;
struct FHitResult;
struct FMinimalViewInfo;

DECLARE_MULTICAST_DELEGATE_OneParam(FActorDestroyedSignature, AActor*);
DECLARE_MULTICAST_DELEGATE_TwoParams(FActorEndPlaySignature, AActor*, EEndPlayReason::Type);

// An object placed in a world. Its life cycle:
//   constructed (components made with CreateDefaultSubobject) -> components registered ->
//   OnConstruction (spawned actors only, not those a map places) -> PreInitializeComponents,
//   component initialisation, PostInitializeComponents -> BeginPlay (inside the spawn call once
//   the world plays, else when the world begins play) -> Tick every frame while enabled ->
//   EndPlay (destroyed, level transition or quit) -> destroyed.
class AActor : public UObject
{
    DECLARE_CLASS(AActor, UObject)

    AActor();

    template <typename T> T* CreateDefaultSubobject(std::string_view SubobjectName)
    {
        return NewObject<T>(this, SubobjectName);
    }

    UWorld* GetWorld() const override { return WorldPrivate; }
    FTimerManager& GetWorldTimerManager() const;
    UGameInstance* GetGameInstance() const;

    // Section: life cycle
    virtual void OnConstruction(const FTransform& Transform) { (void)Transform; }
    virtual void PostActorCreated() {}
    virtual void PreInitializeComponents() {}
    virtual void PostInitializeComponents();
    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
    virtual void Tick(float DeltaSeconds);
    // Called when Destroy starts: ends play, then broadcasts OnDestroyed.
    virtual void Destroyed();
    virtual void LifeSpanExpired();

    // Ends play at once; the actor leaves the world and every weak pointer to it reads null.
    bool Destroy();
    // Completes a deferred spawn (SpawnActorDeferred): construction step, initialisation, BeginPlay.
    void FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform = false);

    bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
    bool IsActorBeginningPlay() const { return bActorBeginningPlay; }
    bool IsActorInitialized() const { return bActorInitialized; }
    bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed || IsBeingDestroyed(); }
    bool IsPendingSpawnFinish() const { return bDeferredSpawn && !bActorInitialized; }

    FActorDestroyedSignature OnDestroyed;
    FActorEndPlaySignature OnEndPlay;

    // Section: ticking
    FActorTickFunction PrimaryActorTick;
    void SetActorTickEnabled(bool bEnabled);
    bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
    void SetActorTickInterval(float TickInterval) { PrimaryActorTick.TickInterval = TickInterval; }
    float GetActorTickInterval() const { return PrimaryActorTick.TickInterval; }
    void SetTickableWhenPaused(bool bTickableWhenPaused) { PrimaryActorTick.bTickEvenWhenPaused = bTickableWhenPaused; }

    // Section: life span (seconds of world time; 0 means forever)
    float InitialLifeSpan = 0.0f;
    virtual void SetLifeSpan(float InLifespan);
    float GetLifeSpan() const;

    // Section: owner and instigator (held weakly)
    virtual void SetOwner(AActor* NewOwner);
    AActor* GetOwner() const { return Owner.Get(); }
    template <typename T> T* GetOwner() const { return Cast<T>(Owner.Get()); }
    APawn* GetInstigator() const;
    void SetInstigator(APawn* InInstigator);
    AController* GetInstigatorController() const;

    // Section: visibility and collision flags
    virtual void SetActorHiddenInGame(bool bNewHidden);
    bool IsHidden() const { return bHidden; }
    bool bHidden = false;
    // Whether a back end drew one of the actor's primitives within Tolerance seconds of world
    // time; the null back end draws nothing, so the actor is never rendered there.
    bool WasRecentlyRendered(float Tolerance = 0.2f) const;
    // World time of the last frame that drew the actor; stamped by the back end as it draws.
    mutable double LastRenderTime = -1.0e30;
    virtual void SetActorEnableCollision(bool bNewActorEnableCollision);
    bool GetActorEnableCollision() const { return bActorEnableCollision; }
    bool bCanBeDamaged = true;
    // Kept for the collision layer; spawning never refuses.
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingMethod = ESpawnActorCollisionHandlingMethod::Undefined;

    // Section: components
    USceneComponent* RootComponent = nullptr;
    USceneComponent* GetRootComponent() const { return RootComponent; }
    bool SetRootComponent(USceneComponent* NewRootComponent);
    // In creation order.
    const std::vector<UActorComponent*>& GetComponents() const { return OwnedComponents; }
    UActorComponent* FindComponentByClass(const UClass* ComponentClass) const;
    template <typename T> T* FindComponentByClass() const
    {
        return static_cast<T*>(FindComponentByClass(T::StaticClass()));
    }
    UActorComponent* GetComponentByClass(const UClass* ComponentClass) const
    {
        return FindComponentByClass(ComponentClass);
    }
    template <typename T> void GetComponents(std::vector<T*>& OutComponents) const
    {
        OutComponents.clear();
        for (UActorComponent* Component : OwnedComponents)
        {
            if (T* Typed = Cast<T>(Component))
            {
                OutComponents.push_back(Typed);
            }
        }
    }
    std::vector<UActorComponent*> GetComponentsByClass(const UClass* ComponentClass) const;
    // Makes, attaches (to the root unless bManualAttachment) and registers a component.
    UActorComponent* AddComponentByClass(const UClass* Class, bool bManualAttachment,
                                         const FTransform& RelativeTransform, bool bDeferredFinish);
    void RegisterAllComponents();
    void UnregisterAllComponents();

    // Section: transform (through the root component)
    FTransform GetActorTransform() const;
    FVector GetActorLocation() const;
    FRotator GetActorRotation() const;
    FQuat GetActorQuat() const;
    FVector GetActorScale3D() const;
    FVector GetActorForwardVector() const;
    FVector GetActorRightVector() const;
    FVector GetActorUpVector() const;
    bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
    bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
    bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false,
                                     FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                           ETeleportType Teleport = ETeleportType::None);
    void SetActorScale3D(const FVector& NewScale3D);
    void SetActorRelativeLocation(const FVector& NewRelativeLocation);
    void SetActorRelativeRotation(const FRotator& NewRelativeRotation);
    void AddActorWorldOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void AddActorWorldRotation(const FRotator& DeltaRotation, bool bSweep = false,
                               FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    void AddActorLocalOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void AddActorLocalRotation(const FRotator& DeltaRotation, bool bSweep = false,
                               FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    // Moves without an encroachment check (there is no collision world to test against here).
    virtual bool TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, bool bIsATest = false,
                            bool bNoCheck = false);
    virtual FVector GetVelocity() const;
    double GetDistanceTo(const AActor* OtherActor) const;
    double GetHorizontalDistanceTo(const AActor* OtherActor) const;
    // The union of the registered scene components' bounds.
    void GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent,
                        bool bIncludeFromChildActors = false) const;
    // Radius and half height of the collision cylinder around the root component.
    virtual void GetSimpleCollisionCylinder(float& OutCollisionRadius, float& OutCollisionHalfHeight) const;

    // Section: attachment
    bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules,
                       FName SocketName = NAME_None);
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                           FName SocketName = NAME_None);
    void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
    AActor* GetAttachParentActor() const;
    void GetAttachedActors(std::vector<AActor*>& OutActors, bool bResetArray = true) const;

    // Section: tags
    std::vector<FName> Tags;
    bool ActorHasTag(FName Tag) const;

    // Section: view
    // Uses the first active camera component when bFindCameraComponentWhenViewTarget is set,
    // else the eyes view point.
    virtual void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult);
    virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
    bool bFindCameraComponentWhenViewTarget = true;
    // Called on the outgoing and incoming view targets of a player controller.
    virtual void BecomeViewTarget(APlayerController* PC) { (void)PC; }
    virtual void EndViewTarget(APlayerController* PC) { (void)PC; }

    // Section: input
    UInputComponent* InputComponent = nullptr;
    // Pushes the actor's input component (made when missing) onto the controller's input stack.
    virtual void EnableInput(APlayerController* PlayerController);
    // Takes it off that controller's stack (every controller's for null).
    virtual void DisableInput(APlayerController* PlayerController);
    // A pawn's input reaches its controller's stack only while this holds.
    bool InputEnabled() const { return bInputEnabled; }

protected:
    void BeginDestroy() override;

    bool bInputEnabled = true;

private:
    friend class UWorld;
    friend class UActorComponent;

    void AddOwnedComponent(UActorComponent* Component);
    void RemoveOwnedComponent(UActorComponent* Component);
    void PostSpawnInitialize(const FTransform& SpawnTransform, bool bDeferConstruction, bool bFromMap);
    void PostActorConstruction();
    void DispatchBeginPlay();
    void RouteEndPlay(EEndPlayReason::Type EndPlayReason);
    void RunTick(float DeltaSeconds, bool bPaused);

    UWorld* WorldPrivate = nullptr;
    TWeakObjectPtr<AActor> Owner;
    TWeakObjectPtr<APawn> Instigator;
    std::vector<UActorComponent*> OwnedComponents;
    // Registered owned components that can ever tick; with none, a tick looks at no component.
    int32 NumTickableComponents = 0;
    std::vector<AActor*> Children;
    FTimerHandle TimerHandle_LifeSpanExpired;
    bool bActorEnableCollision = true;
    bool bActorHasBegunPlay = false;
    bool bActorBeginningPlay = false;
    bool bActorInitialized = false;
    bool bActorIsBeingDestroyed = false;
    bool bDeferredSpawn = false;
    bool bSpawnedFromMap = false;
    bool bBeginPlayCalledSuper = false;
};
