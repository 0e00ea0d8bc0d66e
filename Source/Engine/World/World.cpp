/*
 * Runs one world: it creates the subsystems, spawns and destroys actors, tracks player
 * controllers, advances the clocks and ticks everything once a frame. CreateWorld prepares the
 * world, BeginPlay starts it, Tick drives each frame and DestroyWorld ends it. Destroying an actor
 * only empties its slot in Actors; RunLateDestruction closes the gaps at the end of the frame, so
 * loops by index must expect null. ActorsVersion changes whenever an actor is added or removed,
 * which tells a holder of an older version that the list is different.
 */
#include "World/World.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Memory/Memory.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_CLASS(UWorld);

namespace
{
// Shared by every world, so no two worlds ever read the same version.
uint64 NextActorsVersion()
{
    // Atomic, so worlds on different threads still get distinct numbers. The first call returns 1,
    // so 0 is not handed out.
    static std::atomic<uint64> LastVersion{0};
    return ++LastVersion;
}
} // namespace

UWorld::UWorld() : Subsystems(UWorldSubsystem::StaticClass())
{
    // Even an empty world takes a fresh version, so it cannot be mistaken for an earlier world
    // whose version somebody remembered.
    ActorsVersion = NextActorsVersion();
}

UWorld* UWorld::CreateWorld(UGameInstance* GameInstance, std::string_view InMapName, std::string_view InMapPath)
{
    UWorld* World = NewObject<UWorld>(GameInstance, InMapName);
    if (!World)
    {
        return nullptr;
    }
    World->MapName = std::string(InMapName);
    // Without a path the name stands in for it: a map named Arena gets Arena as its MapPath.
    World->MapPath = InMapPath.empty() ? World->MapName : std::string(InMapPath);
    World->OwningGameInstance = GameInstance;
    // Comes after the names and the game instance are set, because subsystems may ask the world
    // for them while they initialize.
    World->InitWorld();
    return World;
}

void UWorld::InitWorld()
{
    Subsystems.Initialize(this);
    // Tickable subsystems are gathered once, which spares Tick a cast per subsystem every frame.
    for (USubsystem* Subsystem : Subsystems.GetSubsystems())
    {
        if (UTickableWorldSubsystem* Tickable = Cast<UTickableWorldSubsystem>(Subsystem))
        {
            TickableSubsystems.push_back(Tickable);
        }
    }
    // A second pass, so each PostInitialize runs when all the subsystems have been initialized and
    // can rely on the others. The static_cast holds because the collection was built for
    // UWorldSubsystem classes.
    for (USubsystem* Subsystem : Subsystems.GetSubsystems())
    {
        static_cast<UWorldSubsystem*>(Subsystem)->PostInitialize();
    }
}

UObject* UWorld::GetGameInstanceObject() const
{
    return OwningGameInstance;
}

AGameModeBase* UWorld::GetAuthGameMode() const
{
    // The stored pointer can name a game mode that is already being destroyed; callers get null
    // then.
    return IsValid(AuthorityGameMode) ? AuthorityGameMode : nullptr;
}

UObject* UWorld::GetAuthGameModeObject() const
{
    return GetAuthGameMode();
}

UObject* UWorld::GetFirstPlayerControllerObject() const
{
    return GetFirstPlayerController();
}

void UWorld::SetGameMode(AGameModeBase* GameMode)
{
    AuthorityGameMode = GameMode;
}

// Section: play -----------------------------------------------------------------------------------

void UWorld::BeginPlay()
{
    if (bBegunPlay)
    {
        return;
    }
    // The order is subsystems, game mode, actors, so an actor's BeginPlay can count on the first
    // two having started.
    for (USubsystem* Subsystem : Subsystems.GetSubsystems())
    {
        static_cast<UWorldSubsystem*>(Subsystem)->OnWorldBeginPlay(*this);
    }
    if (AGameModeBase* GameMode = GetAuthGameMode())
    {
        GameMode->StartPlay();
    }
    NotifyBeginPlay();
}

void UWorld::NotifyBeginPlay()
{
    // Set before the loop, so actors spawned during it find a world that has begun. The loop goes
    // by index and reads the size anew because such a spawn can make the vector reallocate.
    bBegunPlay = true;
    // Actors spawned by a BeginPlay begin inside their spawn and are skipped here.
    for (std::size_t Index = 0; Index < Actors.size(); ++Index)
    {
        if (AActor* Actor = Actors[Index])
        {
            Actor->DispatchBeginPlay();
        }
    }
}

// Section: spawning -------------------------------------------------------------------------------

AActor* UWorld::SpawnActor(const UClass* Class, const FVector* Location, const FRotator* Rotation,
                           const FActorSpawnParameters& SpawnParameters)
{
    const FTransform Transform(Rotation ? *Rotation : FRotator::ZeroRotator,
                               Location ? *Location : FVector::ZeroVector);
    return SpawnActor(Class, &Transform, SpawnParameters);
}

AActor* UWorld::SpawnActor(const UClass* Class, const FTransform* Transform,
                           const FActorSpawnParameters& SpawnParameters)
{
    // Spawning is also refused once teardown has begun, so an actor's end of play cannot add
    // actors to a world that is closing.
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || bTearingDown || IsBeingDestroyed())
    {
        UE_LOG(LogTemp, Warning, "SpawnActor failed: %s is not a spawnable actor class",
               Class ? Class->GetCppName().c_str() : "(none)");
        return nullptr;
    }
    AActor* Actor = NewObject<AActor>(this, Class, SpawnParameters.Name);
    if (!Actor)
    {
        return nullptr;
    }
    Actor->SetOwner(SpawnParameters.Owner);
    Actor->SetInstigator(SpawnParameters.Instigator);
    // Undefined means the caller has no wish, and the actor keeps its own setting.
    if (SpawnParameters.SpawnCollisionHandlingOverride != ESpawnActorCollisionHandlingMethod::Undefined)
    {
        Actor->SpawnCollisionHandlingMethod = SpawnParameters.SpawnCollisionHandlingOverride;
    }
    // Listed before PostSpawnInitialize, so code run by that call can already find the actor, and
    // DestroyActor can find its slot if the actor is destroyed there.
    Actors.push_back(Actor);
    ++NumLiveActors;
    ActorsVersion = NextActorsVersion();
    Actor->PostSpawnInitialize(Transform ? *Transform : FTransform::Identity, SpawnParameters.bDeferConstruction,
                               false);
    // The actor may have been destroyed during its own initialization, so the caller gets null and
    // not a dying object.
    return IsValid(Actor) ? Actor : nullptr;
}

AActor* UWorld::SpawnPlacedActor(const UClass* Class, const FTransform& Transform, std::string_view Name,
                                 const std::function<void(AActor*)>& Setup)
{
    FActorSpawnParameters Parameters;
    Parameters.Name = std::string(Name);
    // Construction is deferred so that Setup can fill in the placed values before FinishSpawning
    // completes the actor.
    Parameters.bDeferConstruction = true;
    AActor* Actor = SpawnActor(Class, &Transform, Parameters);
    if (!Actor)
    {
        return nullptr;
    }
    Actor->bSpawnedFromMap = true;
    if (Setup)
    {
        Setup(Actor);
    }
    Actor->FinishSpawning(Transform, true);
    return IsValid(Actor) ? Actor : nullptr;
}

bool UWorld::DestroyActor(AActor* Actor)
{
    // Null and actors of another world are refused. An actor already on its way out reports true
    // below, since the caller's wish is being met.
    if (!Actor || Actor->GetWorld() != this)
    {
        return false;
    }
    if (Actor->IsActorBeingDestroyed())
    {
        return true;
    }
    // Set before Destroyed is called: if that code destroys the same actor again, the call returns
    // early and does not repeat the teardown.
    Actor->bActorIsBeingDestroyed = true;
    Actor->Destroyed();

    // Collected in a separate list first, because detaching changes the attachments being walked.
    // The children live on and keep their place in the world.
    std::vector<AActor*> Attached;
    Actor->GetAttachedActors(Attached);
    for (AActor* Child : Attached)
    {
        Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    }
    Actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    Actor->UnregisterAllComponents();

    // The slot is emptied and not erased, so a loop over Actors keeps its positions. Destroying B
    // in [A, B, C] leaves [A, null, C] and a live count one lower.
    const auto Found = std::find(Actors.begin(), Actors.end(), Actor);
    if (Found != Actors.end())
    {
        *Found = nullptr;
        --NumLiveActors;
        bHasDestroyedActors = true;
    }
    ActorsVersion = NextActorsVersion();
    if (Actor == AuthorityGameMode)
    {
        AuthorityGameMode = nullptr;
    }
    Actor->ConditionalBeginDestroy();
    return true;
}

// Section: frame ----------------------------------------------------------------------------------

void UWorld::Tick(float DeltaSeconds)
{
    ++FrameCounter;
    // A camera cut lasts one rendered frame.
    for (APlayerController* Controller : GetPlayerControllers())
    {
        if (Controller->PlayerCameraManager)
        {
            Controller->PlayerCameraManager->bGameCameraCutThisFrame = false;
        }
    }
    // With a dilation of 0.5, a frame of 0.02 seconds counts as 0.01. RealTimeSeconds takes the
    // full 0.02, UnpausedTimeSeconds takes 0.01 even while paused, and TimeSeconds and
    // AudioTimeSeconds take 0.01 only when not paused.
    const float Dilated = DeltaSeconds * TimeDilation;
    DeltaRealTimeSeconds = DeltaSeconds;
    DeltaTimeSeconds = Dilated;
    RealTimeSeconds += DeltaSeconds;
    UnpausedTimeSeconds += Dilated;
    if (!bPaused)
    {
        TimeSeconds += Dilated;
        AudioTimeSeconds += Dilated;
    }

    // Goes by index because a subsystem's tick may change the list, which would break an iterator.
    for (std::size_t Index = 0; Index < TickableSubsystems.size(); ++Index)
    {
        UTickableWorldSubsystem* Subsystem = TickableSubsystems[Index];
        if (IsValid(Subsystem) && Subsystem->IsInitialized() && Subsystem->IsTickable() &&
            (!bPaused || Subsystem->IsTickableWhenPaused()))
        {
            Subsystem->Tick(Dilated);
        }
    }

    // Actors are ticked in a paused world too; RunTick is given the pause flag. Cameras follow
    // afterwards, so they see where the actors ended up this frame.
    TickActors(Dilated);
    UpdatePlayerCameras(Dilated);

    // Timers stand still during a pause, both the world's and the game instance's.
    if (!bPaused)
    {
        TimerManager.Tick(Dilated);
        if (OwningGameInstance)
        {
            OwningGameInstance->GetTimerManager().Tick(Dilated);
        }
    }
    // Last in the frame, when the loops above are done and the gaps in Actors can be closed
    // without shifting an actor past them.
    RunLateDestruction();
}

void UWorld::TickActors(float DeltaSeconds)
{
    // A player controller ticks before the pawn it possesses, so the pawn sees this frame's input
    // even when it was spawned first: the controller is then ticked early and skipped later.
    ControllersTickedEarly.clear();
    // Actors spawned during this loop tick from the next frame.
    const std::size_t Count = Actors.size();
    // The fixed Count stays within bounds because spawning appends and DestroyActor keeps the
    // slot.
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        AActor* Actor = Actors[Index];
        if (!Actor)
        {
            continue;
        }
        // A controller ticked ahead of its pawn must not tick a second time when the loop reaches
        // its own slot.
        if (std::find(ControllersTickedEarly.begin(), ControllersTickedEarly.end(), Actor) !=
            ControllersTickedEarly.end())
        {
            continue;
        }
        const APawn* Pawn = Cast<APawn>(Actor);
        APlayerController* Controller = Pawn ? Cast<APlayerController>(Pawn->GetController()) : nullptr;
        if (Controller && Controller->GetWorld() == this)
        {
            // Only later slots are searched. In [Pawn, Controller] the controller is found at slot
            // 1 and ticked first; in [Controller, Pawn] the search starts at slot 2 and finds
            // nothing, as the controller has had its turn. Ending at Count leaves out controllers
            // spawned during this loop.
            const auto ControllerSlot = std::find(Actors.begin() + static_cast<std::ptrdiff_t>(Index) + 1,
                                                  Actors.begin() + static_cast<std::ptrdiff_t>(Count), Controller);
            if (ControllerSlot != Actors.begin() + static_cast<std::ptrdiff_t>(Count))
            {
                ControllersTickedEarly.push_back(Controller);
                Controller->RunTick(DeltaSeconds, bPaused);
            }
        }
        Actor->RunTick(DeltaSeconds, bPaused);
    }
}

void UWorld::UpdatePlayerCameras(float DeltaSeconds)
{
    for (APlayerController* Controller : GetPlayerControllers())
    {
        Controller->UpdateCameraManager(DeltaSeconds);
    }
}

void UWorld::RunLateDestruction()
{
    // The flag spares a scan of all actors in frames where none was destroyed.
    if (bHasDestroyedActors)
    {
        std::erase(Actors, nullptr);
        bHasDestroyedActors = false;
    }
    // Controllers that went without RemoveController leave expired weak pointers behind, which are
    // dropped here.
    std::erase_if(PlayerControllers, [](const TWeakObjectPtr<APlayerController>& Weak) { return !Weak.IsValid(); });
    PurgeDestroyedObjects();
}

// Section: controllers ----------------------------------------------------------------------------

std::vector<APlayerController*> UWorld::GetPlayerControllers() const
{
    // The caller gets its own list, so adding or removing controllers while walking it does not
    // upset the loop.
    std::vector<APlayerController*> Result;
    for (const TWeakObjectPtr<APlayerController>& Weak : PlayerControllers)
    {
        if (APlayerController* Controller = Weak.Get())
        {
            Result.push_back(Controller);
        }
    }
    return Result;
}

APlayerController* UWorld::GetPlayerControllerAt(int32 PlayerIndex) const
{
    int32 Live = 0;
    for (const TWeakObjectPtr<APlayerController>& Weak : PlayerControllers)
    {
        APlayerController* const Controller = Weak.Get();
        // Live goes up only for controllers that still exist, because && skips the increment for
        // expired ones. With [expired, A, B], index 0 gives A and index 1 gives B. A negative or
        // too large index gives null.
        if (Controller && Live++ == PlayerIndex)
        {
            return Controller;
        }
    }
    return nullptr;
}

APlayerController* UWorld::GetFirstPlayerController() const
{
    for (const TWeakObjectPtr<APlayerController>& Weak : PlayerControllers)
    {
        if (APlayerController* Controller = Weak.Get())
        {
            return Controller;
        }
    }
    return nullptr;
}

APawn* UWorld::GetFirstPlayerPawn() const
{
    const APlayerController* Controller = GetFirstPlayerController();
    return Controller ? Controller->GetPawn() : nullptr;
}

void UWorld::AddController(APlayerController* Controller)
{
    const TWeakObjectPtr<APlayerController> Weak(Controller);
    // Null and controllers already listed are ignored, so adding one twice does not make it appear
    // twice in the player order.
    if (Controller && std::find(PlayerControllers.begin(), PlayerControllers.end(), Weak) == PlayerControllers.end())
    {
        PlayerControllers.push_back(Weak);
    }
}

void UWorld::RemoveController(APlayerController* Controller)
{
    const TWeakObjectPtr<APlayerController> Weak(Controller);
    std::erase(PlayerControllers, Weak);
}

// Section: time -----------------------------------------------------------------------------------

void UWorld::SetTimeDilation(float InTimeDilation)
{
    // The engine's limits: slow motion to a twentieth, fast motion to twenty times.
    TimeDilation = std::clamp(InTimeDilation, 0.0001f, 20.0f);
}

// Section: teardown -------------------------------------------------------------------------------

void UWorld::DestroyWorld(EEndPlayReason::Type EndPlayReason)
{
    // Makes a repeated call, or one from an actor's end of play, do nothing.
    if (bTearingDown || IsBeingDestroyed())
    {
        return;
    }
    // Set first: it blocks new spawns, stops this function from running again, and tells
    // BeginDestroy that end of play has been handled.
    bTearingDown = true;
    for (std::size_t Index = 0; Index < Actors.size(); ++Index)
    {
        if (AActor* Actor = Actors[Index]; Actor && !Actor->IsActorBeingDestroyed())
        {
            Actor->RouteEndPlay(EndPlayReason);
        }
    }
    // Emptied before the subsystems shut down, so no pointer to one of them is left for ticking.
    TickableSubsystems.clear();
    Subsystems.Deinitialize();
    ConditionalBeginDestroy();
    // The purge can free this world as well, so no member may be used after it.
    PurgeDestroyedObjects();
    // A session opens world after world; what this one freed goes back to the system.
    FMemory::Trim();
}

void UWorld::BeginDestroy()
{
    // Reached directly when the game instance goes without a travel: still end play properly.
    if (!bTearingDown)
    {
        bTearingDown = true;
        // Actors already being destroyed are passed over, as in DestroyWorld.
        for (AActor* Actor : Actors)
        {
            if (Actor && !Actor->IsActorBeingDestroyed())
            {
                Actor->RouteEndPlay(EEndPlayReason::Quit);
            }
        }
        TickableSubsystems.clear();
        Subsystems.Deinitialize();
    }
    Actors.clear();
    NumLiveActors = 0;
    // Anyone who kept the previous version sees that the actor list has changed, now that it is
    // empty.
    ActorsVersion = NextActorsVersion();
    AuthorityGameMode = nullptr;
    Super::BeginDestroy();
}
