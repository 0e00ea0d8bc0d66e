#pragma once

#include "Core/Strings/Name.h"
#include "Object/ObjectGlobals.h"
#include "World/EngineTypes.h"

class AActor;
class UWorld;

// A piece of an actor. Made in the actor's constructor with CreateDefaultSubobject (registered
// when the actor is), or later with NewObject(Actor) followed by RegisterComponent; a component
// whose outer is another component belongs to that component's actor. Begins play
// with its actor (or at registration when the actor already plays), ticks after its actor when
// it can tick, and ends play with its actor.
class UActorComponent : public UObject
{
    DECLARE_CLASS(UActorComponent, UObject)

    UActorComponent();

    AActor* GetOwner() const { return OwnerPrivate; }
    template <typename T> T* GetOwner() const { return Cast<T>(OwnerPrivate); }
    UWorld* GetWorld() const override;

    void RegisterComponent();
    // For a component no actor owns (its outer is, say, a world subsystem): registers it with the
    // world without ticking it.
    void RegisterComponentWithWorld(UWorld* InWorld);
    void UnregisterComponent();
    bool IsRegistered() const { return bRegistered; }
    // Ends play, unregisters and destroys the component, removing it from its actor.
    void DestroyComponent();

    // Activation: an inactive component does not tick.
    void Activate(bool bReset = false);
    void Deactivate();
    void SetActive(bool bNewActive, bool bReset = false);
    bool IsActive() const { return bIsActive; }
    bool bAutoActivate = true;

    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
    bool HasBegunPlay() const { return bHasBegunPlay; }

    virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction);
    void SetComponentTickEnabled(bool bEnabled);
    bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
    void SetComponentTickInterval(float TickInterval) { PrimaryComponentTick.TickInterval = TickInterval; }
    float GetComponentTickInterval() const { return PrimaryComponentTick.TickInterval; }
    // True when the world would tick this component now.
    bool ShouldTick() const;

    // Components whose bWantsInitializeComponent is set get InitializeComponent before BeginPlay.
    virtual void InitializeComponent() {}
    virtual void UninitializeComponent() {}
    bool bWantsInitializeComponent = false;

    std::vector<FName> ComponentTags;
    bool ComponentHasTag(FName Tag) const;

    FActorComponentTickFunction PrimaryComponentTick;

protected:
    // Registration hooks for subclasses (scene components compute their world transform here).
    virtual void OnRegister();
    virtual void OnUnregister();
    virtual void OnComponentDestroyed(bool bDestroyingHierarchy) { (void)bDestroyingHierarchy; }
    void BeginDestroy() override;

private:
    friend class AActor;
    void RunTick(float DeltaSeconds, bool bPaused);
    void StopCountingAsTickable();

    AActor* OwnerPrivate = nullptr;
    bool bRegistered = false;
    bool bHasBegunPlay = false;
    bool bIsActive = false;
    bool bInitialized = false;
    // Registered on an actor while it could tick: the actor counts such components and skips
    // looking at the others each frame. Whether a component can ever tick is fixed when it registers.
    bool bCountedAsTickable = false;
};
