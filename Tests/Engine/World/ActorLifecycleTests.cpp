/*
 * Spawns actors and components that write their lifecycle calls to one global event list, then
 * mostly compares that list with the exact order expected. The fixture empties the list before a
 * test, and tests that care only about a later step clear it again after their setup. A world
 * local to the test is driven by a number of frames and a frame time, so tick order, time and
 * destruction can be checked frame by frame.
 */
#include "Object/WeakObjectPtr.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"
#include "WorldTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Holds the events of all the classes below in call order. It outlives a single test, so without
// the clear in SetUp the events of one test would show up in the next.
std::vector<std::string> GEvents;

// Events carry the owner's name and not the component's own, so several of these on one actor
// write equal strings. Tests can count them but not tell them apart.
class UEventComponent : public USceneComponent
{
    DECLARE_CLASS(UEventComponent, USceneComponent)
    UEventComponent() { PrimaryComponentTick.bCanEverTick = true; }
    void BeginPlay() override
    {
        Super::BeginPlay();
        GEvents.push_back(GetOwner()->GetName() + ".Component.BeginPlay");
    }
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        GEvents.push_back(GetOwner()->GetName() + ".Component.EndPlay");
        Super::EndPlay(Reason);
    }
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override
    {
        Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
        GEvents.push_back(GetOwner()->GetName() + ".Component.Tick");
    }
};

class AEventActor : public AActor
{
    DECLARE_CLASS(AEventActor, AActor)
    AEventActor()
    {
        PrimaryActorTick.bCanEverTick = true;
        // The component is also the root, which gives components added later something to attach
        // to.
        Component = CreateDefaultSubobject<UEventComponent>("Component");
        RootComponent = Component;
    }
    void OnConstruction(const FTransform& Transform) override
    {
        (void)Transform;
        GEvents.push_back(GetName() + ".OnConstruction");
    }
    void BeginPlay() override
    {
        // Written before the base call, so that it precedes whatever that call starts. The tests
        // expect the actor's event ahead of its component's.
        GEvents.push_back(GetName() + ".BeginPlay");
        Super::BeginPlay();
    }
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        // The reason is appended as its integer value, so an actor "A" ended by Destroy writes
        // "A.EndPlay0".
        GEvents.push_back(GetName() + ".EndPlay" + std::to_string(static_cast<int>(Reason)));
        Super::EndPlay(Reason);
    }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        TickDeltas.push_back(DeltaSeconds);
        GEvents.push_back(GetName() + ".Tick");
    }
    UEventComponent* Component = nullptr;
    // One entry for each tick, so the size counts the ticks and the values show how much time each
    // one was given.
    std::vector<float> TickDeltas;
};

// Adds nothing but a class of its own, which lets the iterator test tell it from its base.
class AEventActorChild : public AEventActor
{
    DECLARE_CLASS(AEventActorChild, AEventActor)
};

// Writes a fixed string because the test spawns it without a name. The controller below does the
// same.
class ATickOrderPawn : public APawn
{
    DECLARE_CLASS(ATickOrderPawn, APawn)
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        GEvents.push_back("Pawn.Tick");
    }
};

class ATickOrderController : public APlayerController
{
    DECLARE_CLASS(ATickOrderController, APlayerController)
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        GEvents.push_back("Controller.Tick");
    }
};

// The name becomes the prefix of every event the actor writes. Class has to be AEventActor or
// derive from it, since the result is handed back as that type.
AEventActor* SpawnNamed(UWorld* World, const char* Name, const UClass* Class = AEventActor::StaticClass())
{
    FActorSpawnParameters Parameters;
    Parameters.Name = Name;
    return World->SpawnActor<AEventActor>(Class, Parameters);
}

class ActorLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { GEvents.clear(); }
};
} // namespace

IMPLEMENT_CLASS(UEventComponent);
IMPLEMENT_CLASS(AEventActor);
IMPLEMENT_CLASS(AEventActorChild);
IMPLEMENT_CLASS(ATickOrderPawn);
IMPLEMENT_CLASS(ATickOrderController);

TEST_F(ActorLifecycleTest, SpawningDuringPlayBeginsPlayInsideTheSpawnCall)
{
    // A default test world is already playing, which is why the spawn call can run construction
    // and BeginPlay before it returns.
    FTestWorld World;
    AEventActor* Actor = SpawnNamed(World.World, "A");
    ASSERT_NE(Actor, nullptr);
    EXPECT_TRUE(Actor->HasActorBegunPlay());
    EXPECT_TRUE(Actor->Component->HasBegunPlay());
    EXPECT_EQ(GEvents, (std::vector<std::string>{"A.OnConstruction", "A.BeginPlay", "A.Component.BeginPlay"}));
}

TEST_F(ActorLifecycleTest, PlacedActorsSkipConstructionAndBeginWithTheWorld)
{
    // Passing false leaves the world not yet playing, so the test decides when BeginPlay happens.
    FTestWorld World(false);
    AActor* Placed = World->SpawnPlacedActor(AEventActor::StaticClass(), FTransform(FVector(1, 2, 3)), "Placed",
                                             [](AActor* Actor) { Actor->Tags.push_back("Configured"); });
    ASSERT_NE(Placed, nullptr);
    // The tag was added as "Configured"; the lookup ignores case.
    EXPECT_TRUE(Placed->ActorHasTag("configured"));
    EXPECT_FALSE(Placed->HasActorBegunPlay());
    EXPECT_TRUE(GEvents.empty());
    World->BeginPlay();
    // Two events against the three of a spawned actor: OnConstruction did not run when the actor
    // was placed, nor does it run now.
    EXPECT_EQ(GEvents, (std::vector<std::string>{"Placed.BeginPlay", "Placed.Component.BeginPlay"}));
    EXPECT_EQ(Placed->GetActorLocation(), FVector(1, 2, 3));
}

TEST_F(ActorLifecycleTest, DeferredSpawnWaitsForFinishSpawning)
{
    FTestWorld World;
    AEventActor* Actor = World->SpawnActorDeferred<AEventActor>(AEventActor::StaticClass(), FTransform::Identity);
    ASSERT_NE(Actor, nullptr);
    EXPECT_TRUE(GEvents.empty());
    EXPECT_TRUE(Actor->IsPendingSpawnFinish());
    // This transform wins over the identity given to the deferred spawn, so the actor ends up at
    // (5, 0, 0).
    Actor->FinishSpawning(FTransform(FVector(5, 0, 0)));
    EXPECT_EQ(GEvents.size(), 3u);
    // The actor was spawned without a name, so the expected event is built from the one it
    // received.
    EXPECT_EQ(GEvents.front(), Actor->GetName() + ".OnConstruction");
    EXPECT_TRUE(Actor->HasActorBegunPlay());
    EXPECT_EQ(Actor->GetActorLocation(), FVector(5, 0, 0));
}

TEST_F(ActorLifecycleTest, ActorsTickInSpawnOrderEachFollowedByItsComponents)
{
    FTestWorld World;
    SpawnNamed(World.World, "A");
    AEventActor* B = SpawnNamed(World.World, "B");
    SpawnNamed(World.World, "C");
    // B goes before D is spawned, to show that D does not slip into the gap ahead of C. The order
    // stays A, C, D.
    B->Destroy();
    SpawnNamed(World.World, "D");
    GEvents.clear();
    World.Tick(1);
    EXPECT_EQ(GEvents, (std::vector<std::string>{"A.Tick", "A.Component.Tick", "C.Tick", "C.Component.Tick", "D.Tick",
                                                 "D.Component.Tick"}));
}

TEST_F(ActorLifecycleTest, APlayerControllerTicksBeforeThePawnItPossessesEvenWhenSpawnedLater)
{
    FTestWorld World;
    AEventActor* First = SpawnNamed(World.World, "First");
    ATickOrderPawn* Pawn = World->SpawnActor<ATickOrderPawn>();
    SpawnNamed(World.World, "Middle");
    ATickOrderController* Controller = World->SpawnActor<ATickOrderController>();
    ASSERT_TRUE(First && Pawn && Controller);
    Controller->Possess(Pawn);
    GEvents.clear();
    World.Tick(2);
    // Spawn order is First, Pawn, Middle, Controller, yet the controller runs directly before its
    // pawn instead of after Middle. Two frames are run to show that the order holds from one to
    // the next.
    EXPECT_EQ(GEvents,
              (std::vector<std::string>{"First.Tick", "First.Component.Tick", "Controller.Tick", "Pawn.Tick",
                                        "Middle.Tick", "Middle.Component.Tick", "First.Tick", "First.Component.Tick",
                                        "Controller.Tick", "Pawn.Tick", "Middle.Tick", "Middle.Component.Tick"}));
}

TEST_F(ActorLifecycleTest, IteratorWalksLiveActorsOfAClassInSpawnOrder)
{
    FTestWorld World;
    SpawnNamed(World.World, "A");
    SpawnNamed(World.World, "B", AEventActorChild::StaticClass());
    AEventActor* C = SpawnNamed(World.World, "C", AEventActorChild::StaticClass());
    SpawnNamed(World.World, "D");
    // No frame runs between this and the walks below, so the iterators and the actor count have to
    // leave C out at once.
    C->Destroy();

    std::vector<std::string> All;
    for (TActorIterator<AEventActor> It(World.World); It; ++It)
    {
        All.push_back(It->GetName());
    }
    std::vector<std::string> Children;
    for (TActorIterator<AEventActorChild> It(World.World); It; ++It)
    {
        Children.push_back(It->GetName());
    }
    // B is of the child class and still appears in the walk over the base class, while the walk
    // over the child class leaves out A and D.
    EXPECT_EQ(All, (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(Children, (std::vector<std::string>{"B"}));
    EXPECT_EQ(World->GetNumActors(), 3);
}

TEST_F(ActorLifecycleTest, TheActorsVersionChangesWhenAnActorComesOrGoesAndIsNoOtherWorlds)
{
    FTestWorld World;
    FTestWorld Other;
    // Both worlds are empty and their versions differ all the same, so a version remembered from
    // one world cannot be mistaken for the other's.
    EXPECT_NE(World->GetActorsVersion(), Other->GetActorsVersion());
    const uint64 Empty = World->GetActorsVersion();
    AEventActor* const Actor = SpawnNamed(World.World, "A");
    const uint64 WithActor = World->GetActorsVersion();
    EXPECT_NE(WithActor, Empty);
    World.Tick(3);
    EXPECT_EQ(World->GetActorsVersion(), WithActor) << "frames alone change nothing";
    Actor->Destroy();
    const uint64 WithoutActor = World->GetActorsVersion();
    EXPECT_NE(WithoutActor, WithActor);
    EXPECT_NE(WithoutActor, Empty) << "the same actors again is still a change";
    World.Tick(1);
    EXPECT_EQ(World->GetActorsVersion(), WithoutActor) << "closing the gap it left is no change";
    SpawnNamed(Other.World, "B");
    // A spawn moves the other world's version on, and it still must not land on the value this
    // world has now.
    EXPECT_NE(Other->GetActorsVersion(), WithoutActor);
}

TEST_F(ActorLifecycleTest, TickIntervalGathersTheTimeBetweenTicks)
{
    FTestWorld World;
    AEventActor* Actor = SpawnNamed(World.World, "A");
    Actor->SetActorTickInterval(0.25f);
    // Frames of 0.1 s pass the 0.25 s interval only on every third one, so the actor ticks on
    // frames 3, 6 and 9 and gets the whole 0.3 s each time. The 0.05 s beyond the interval is not
    // credited to the next wait, or some gaps would shrink to two frames.
    World.Tick(10, 0.1f);
    ASSERT_EQ(Actor->TickDeltas.size(), 3u);
    for (const float Delta : Actor->TickDeltas)
    {
        EXPECT_NEAR(Delta, 0.3f, 1e-5f);
    }
    Actor->SetActorTickEnabled(false);
    // With ticking still enabled, these five frames would have brought ticks on frames 12 and 15.
    World.Tick(5, 0.1f);
    EXPECT_EQ(Actor->TickDeltas.size(), 3u);
}

TEST_F(ActorLifecycleTest, DestroyEndsPlayOnceAndInvalidatesAtOnce)
{
    FTestWorld World;
    AEventActor* Actor = SpawnNamed(World.World, "A");
    // Weak pointers observe the objects without keeping them alive, so they show the moment at
    // which each stops being valid.
    const TWeakObjectPtr<AEventActor> Weak(Actor);
    const TWeakObjectPtr<UEventComponent> WeakComponent(Actor->Component);
    int DestroyedBroadcasts = 0;
    Actor->OnDestroyed.AddLambda([&DestroyedBroadcasts](AActor*) { ++DestroyedBroadcasts; });
    GEvents.clear();

    EXPECT_TRUE(Actor->Destroy());
    // Destroying a destroyed actor still reports true, but it must add neither a second broadcast
    // nor further events.
    EXPECT_TRUE(Actor->Destroy());
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_FALSE(WeakComponent.IsValid());
    EXPECT_EQ(DestroyedBroadcasts, 1);
    EXPECT_EQ(GEvents, (std::vector<std::string>{"A.EndPlay0", "A.Component.EndPlay"}));
}

TEST_F(ActorLifecycleTest, LifeSpanDestroysTheActorInWorldTime)
{
    FTestWorld World;
    // Spawned deferred so that InitialLifeSpan can be set before play begins inside
    // FinishSpawning. From then on GetLifeSpan reports it.
    AEventActor* Actor = World->SpawnActorDeferred<AEventActor>(AEventActor::StaticClass(), FTransform::Identity);
    Actor->InitialLifeSpan = 0.5f;
    Actor->FinishSpawning(FTransform::Identity);
    const TWeakObjectPtr<AEventActor> Weak(Actor);
    EXPECT_NEAR(Actor->GetLifeSpan(), 0.5f, 1e-6f);
    // Four frames make 0.4 s, short of the 0.5 s life span. The next two reach 0.6 s; stopping at
    // five would put the check exactly on the limit, where rounding decides.
    World.Tick(4, 0.1f);
    ASSERT_TRUE(Weak.IsValid());
    World.Tick(2, 0.1f);
    EXPECT_FALSE(Weak.IsValid());
}

TEST_F(ActorLifecycleTest, PauseStopsWorldTimeAndTicksButNotRealTime)
{
    FTestWorld World;
    AEventActor* Actor = SpawnNamed(World.World, "A");
    World.Tick(2, 0.5f);
    World->SetPaused(true);
    World.Tick(2, 0.5f);
    // Two frames of 0.5 s before the pause give 1.0 s of world time. The two paused frames add
    // only to real time, which reaches 2.0 s, and bring the actor no tick.
    EXPECT_DOUBLE_EQ(World->GetTimeSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(World->GetRealTimeSeconds(), 2.0);
    EXPECT_EQ(Actor->TickDeltas.size(), 2u);

    // The world stays paused here; the flag lets this one actor tick while world time stands
    // still.
    Actor->SetTickableWhenPaused(true);
    World.Tick(1, 0.5f);
    EXPECT_EQ(Actor->TickDeltas.size(), 3u);

    World->SetPaused(false);
    World->SetTimeDilation(0.5f);
    World.Tick(2, 0.5f);
    // The paused frame above took real time to 2.5 s and left world time at 1.0 s. Two more frames
    // of 0.5 s at half speed add 0.25 s each to world time, giving 1.5 s, and their full length to
    // real time, giving 3.5 s.
    EXPECT_DOUBLE_EQ(World->GetTimeSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(World->GetRealTimeSeconds(), 3.5);
    EXPECT_FLOAT_EQ(World->GetDeltaSeconds(), 0.25f);
    EXPECT_FLOAT_EQ(Actor->TickDeltas.back(), 0.25f);
}

TEST_F(ActorLifecycleTest, ComponentLookupByClassAndRuntimeComponentsBeginPlay)
{
    FTestWorld World;
    AEventActor* Actor = SpawnNamed(World.World, "A");
    GEvents.clear();
    // The actor is already playing, so the new component begins play before this call returns.
    UActorComponent* Added =
        Actor->AddComponentByClass(UEventComponent::StaticClass(), false, FTransform(FVector(0, 0, 10)), false);
    ASSERT_NE(Added, nullptr);
    EXPECT_TRUE(Added->HasBegunPlay());
    EXPECT_EQ(GEvents, (std::vector<std::string>{"A.Component.BeginPlay"}));
    std::vector<UEventComponent*> Found;
    Actor->GetComponents(Found);
    // The component from the constructor comes first and the added one after it. Looking up by the
    // base class USceneComponent therefore gives the root, the first that matches.
    EXPECT_EQ(Found, (std::vector<UEventComponent*>{Actor->Component, static_cast<UEventComponent*>(Added)}));
    EXPECT_EQ(Actor->FindComponentByClass<USceneComponent>(), Actor->Component);
    // The added component hangs from the root without a separate attach call.
    EXPECT_EQ(static_cast<USceneComponent*>(Added)->GetAttachParent(), Actor->Component);
}

// An actor skips its components' ticks while none of them can tick; one that can ticks from its
// registration to its unregistration or destruction, however often that happens.
TEST_F(ActorLifecycleTest, ATickingComponentTicksOnlyWhileRegisteredOnAnActorWhoseOthersNeverTick)
{
    FTestWorld World;
    FActorSpawnParameters Parameters;
    Parameters.Name = "Quiet";
    // A plain AActor writes no events, so whatever is counted below comes from the components
    // added to it.
    AActor* const Actor = World.World->SpawnActor<AActor>(AActor::StaticClass(), Parameters);
    ASSERT_NE(Actor, nullptr);
    UActorComponent* const First =
        Actor->AddComponentByClass(UEventComponent::StaticClass(), false, FTransform::Identity, false);
    ASSERT_NE(First, nullptr);
    // Clearing first drops BeginPlay events and earlier frames, so the result is the number of
    // component ticks in exactly one frame.
    const auto TicksOfOneFrame = [&World]
    {
        GEvents.clear();
        World.Tick(1);
        return std::count(GEvents.begin(), GEvents.end(), "Quiet.Component.Tick");
    };
    EXPECT_EQ(TicksOfOneFrame(), 1);
    // Unregistering does not destroy the component, so the same pointer can be registered again
    // below.
    First->UnregisterComponent();
    EXPECT_EQ(TicksOfOneFrame(), 0);
    First->RegisterComponent();
    EXPECT_EQ(TicksOfOneFrame(), 1);
    First->DestroyComponent();
    EXPECT_EQ(TicksOfOneFrame(), 0);
    Actor->AddComponentByClass(UEventComponent::StaticClass(), false, FTransform::Identity, false);
    EXPECT_EQ(TicksOfOneFrame(), 1) << "the destroyed component left the count as it found it";
}

// A component made inside another component (a mesh an effect component draws into) belongs to
// that component's actor, however deep, and goes with its outer.
TEST_F(ActorLifecycleTest, AComponentMadeInsideAComponentBelongsToThatComponentsActor)
{
    FTestWorld World;
    AEventActor* Actor = SpawnNamed(World.World, "A");
    GEvents.clear();
    UEventComponent* Inner = NewObject<UEventComponent>(Actor->Component, "Inner");
    // The outers run from Innermost through Inner and the default component to the actor. GetOwner
    // has to climb that whole chain, since neither was added through the actor.
    UEventComponent* Innermost = NewObject<UEventComponent>(Inner, "Innermost");
    for (UEventComponent* Component : {Inner, Innermost})
    {
        EXPECT_EQ(Component->GetOwner(), Actor);
        EXPECT_EQ(Component->GetWorld(), World.World);
        // Registering on an actor that is already playing also begins play, at either depth.
        Component->RegisterComponent();
        EXPECT_TRUE(Component->IsRegistered());
        EXPECT_TRUE(Component->HasBegunPlay());
    }
    std::vector<UEventComponent*> Found;
    Actor->GetComponents(Found);
    EXPECT_EQ(Found, (std::vector<UEventComponent*>{Actor->Component, Inner, Innermost}));
    World.Tick(1);
    // One tick each from the default component, Inner and Innermost. The strings are equal because
    // all three have the same owner.
    EXPECT_EQ(std::count(GEvents.begin(), GEvents.end(), "A.Component.Tick"), 3);

    // Only Inner is destroyed by hand, so the weak pointer watches the one that has to go with it.
    const TWeakObjectPtr<UEventComponent> WeakInnermost(Innermost);
    Inner->DestroyComponent();
    EXPECT_FALSE(WeakInnermost.IsValid());
    Found.clear();
    Actor->GetComponents(Found);
    EXPECT_EQ(Found, (std::vector<UEventComponent*>{Actor->Component}));
    Actor->Destroy();
}

TEST_F(ActorLifecycleTest, PlayerIndicesCountOnlyTheLiveControllers)
{
    FTestWorld World;
    APlayerController* const First = World->SpawnActor<APlayerController>();
    APlayerController* const Second = World->SpawnActor<APlayerController>();
    APlayerController* const Third = World->SpawnActor<APlayerController>();
    EXPECT_EQ(UGameplayStatics::GetPlayerController(World.World, 0), First);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(World.World, 2), Third);
    // With three controllers the valid indices are 0 to 2. One past the end and a negative index
    // both give null.
    EXPECT_EQ(UGameplayStatics::GetPlayerController(World.World, 3), nullptr);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(World.World, -1), nullptr);
    First->Destroy();
    World.Tick(1);
    // The later controllers move up: Second goes from index 1 to 0 and Third from 2 to 1. An index
    // is therefore no lasting handle on a controller.
    EXPECT_EQ(UGameplayStatics::GetPlayerController(World.World, 0), Second);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(World.World, 1), Third);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(World.World, 2), nullptr);
}
