#pragma once

#include "Collision/Queries/WorldCollisionQueries.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "World/Actor.h"
#include "World/Subsystems/Subsystem.h"
#include "World/TimerManager.h"

#include <string>
#include <vector>

class AGameModeBase;
class APlayerController;
class UGameInstance;
class UTickableWorldSubsystem;
class UWorldSubsystem;

struct FActorSpawnParameters
{
    // Empty: a unique name from the class.
    std::string Name;
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
    // Stops before the construction step; the caller finishes with AActor::FinishSpawning.
    bool bDeferConstruction = false;
};

// One loaded map: its actors in spawn order, its subsystems, its clocks and timers.
//
// Clocks: real time follows the frame time; unpaused time follows it times the time dilation;
// world time (GetTimeSeconds) does the same but stands still while the game is paused.
//
// A frame (Tick): tickable world subsystems, then every actor in spawn order followed by its
// components, then the player cameras, then the timers, then late destruction (destroyed
// actors leave the list and their memory is freed).
// Collision queries (LineTraceSingleByChannel and the rest) come from FWorldCollisionQueries.
class UWorld : public UObject, public FWorldCollisionQueries
{
    DECLARE_CLASS(UWorld, UObject)

    UWorld();

    // Makes a world named after the map and initialises its subsystems. The game instance may be null
    // (tests); the world's outer is then null too and the caller destroys it with DestroyWorld.
    static UWorld* CreateWorld(UGameInstance* GameInstance, std::string_view MapName, std::string_view MapPath = {});
    // Ends play for every actor (reason LevelTransition unless given), deinitialises the
    // subsystems in reverse order and destroys the world with everything in it.
    void DestroyWorld(EEndPlayReason::Type EndPlayReason = EEndPlayReason::LevelTransition);

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
    UGameInstance* GetGameInstance() const { return OwningGameInstance; }
    template <typename T> T* GetGameInstance() const { return Cast<T>(GetGameInstanceObject()); }
    // Short name ("CityRender") and registered path ("/Game/CityRender").
    const std::string& GetMapName() const { return MapName; }
    const std::string& GetMapPath() const { return MapPath; }
    bool IsGameWorld() const { return true; }

    // Section: play
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }
    // Runs BeginPlay on every actor that has not begun yet, in spawn order. Game modes call this
    // from StartPlay.
    void NotifyBeginPlay();
    bool AreActorsInitialized() const { return true; }

    void Tick(float DeltaSeconds);

    // Section: spawning
    AActor* SpawnActor(const UClass* Class, const FTransform* Transform = nullptr,
                       const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
    AActor* SpawnActor(const UClass* Class, const FVector* Location, const FRotator* Rotation,
                       const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
    template <typename T> T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return static_cast<T*>(SpawnActor(T::StaticClass(), static_cast<const FTransform*>(nullptr), SpawnParameters));
    }
    template <typename T>
    T* SpawnActor(const UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(
            SpawnActor(Class ? Class : T::StaticClass(), static_cast<const FTransform*>(nullptr), SpawnParameters));
    }
    template <typename T>
    T* SpawnActor(const FVector& Location, const FRotator& Rotation,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return static_cast<T*>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
    }
    template <typename T>
    T* SpawnActor(const UClass* Class, const FVector& Location, const FRotator& Rotation,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), &Location, &Rotation, SpawnParameters));
    }
    template <typename T>
    T* SpawnActor(const UClass* Class, const FTransform& Transform,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), &Transform, SpawnParameters));
    }
    template <typename T>
    T* SpawnActorDeferred(
        const UClass* Class, const FTransform& Transform, AActor* Owner = nullptr, APawn* Instigator = nullptr,
        ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined)
    {
        FActorSpawnParameters Parameters;
        Parameters.Owner = Owner;
        Parameters.Instigator = Instigator;
        Parameters.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
        Parameters.bDeferConstruction = true;
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), &Transform, Parameters));
    }
    // For maps: no construction step; BeginPlay waits for the world's.
    AActor* SpawnPlacedActor(const UClass* Class, const FTransform& Transform, std::string_view Name,
                             const std::function<void(AActor*)>& Setup);

    bool DestroyActor(AActor* Actor);

    // Actors in spawn order; destroyed actors leave at the end of the frame and read as null here
    // until then.
    const std::vector<AActor*>& GetActors() const { return Actors; }
    int32 GetNumActors() const { return NumLiveActors; }
    // Changes whenever an actor joins or leaves the world, and is never the same in two worlds: a
    // list of actors gathered from GetActors holds while it reads the same.
    uint64 GetActorsVersion() const { return ActorsVersion; }

    // Section: game framework
    AGameModeBase* GetAuthGameMode() const;
    template <typename T> T* GetAuthGameMode() const { return Cast<T>(GetAuthGameModeObject()); }
    void SetGameMode(AGameModeBase* GameMode);
    // Player controllers in the order they joined.
    std::vector<APlayerController*> GetPlayerControllers() const;
    // The PlayerIndex-th of GetPlayerControllers, without making the list (effects ask every frame).
    APlayerController* GetPlayerControllerAt(int32 PlayerIndex) const;
    APlayerController* GetFirstPlayerController() const;
    template <typename T> T* GetFirstPlayerController() const { return Cast<T>(GetFirstPlayerControllerObject()); }
    APawn* GetFirstPlayerPawn() const;
    void AddController(APlayerController* Controller);
    void RemoveController(APlayerController* Controller);

    // Section: subsystems
    USubsystem* GetSubsystemBase(const UClass* SubsystemClass) const { return Subsystems.GetSubsystem(SubsystemClass); }
    template <typename T> T* GetSubsystem() const { return Subsystems.GetSubsystem<T>(); }
    template <typename T> static T* GetSubsystem(const UWorld* World)
    {
        return World ? World->GetSubsystem<T>() : nullptr;
    }
    const FSubsystemCollectionBase& GetSubsystemCollection() const { return Subsystems; }
    // The subsystem of the object's world that implements TFace (FSubsystemCollectionBase::
    // FindSubsystemFace); null without object, world or face.
    template <typename TFace> static TFace* FindSubsystemFace(const UObject* WorldContextObject)
    {
        const UWorld* const World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
        return World ? World->Subsystems.FindSubsystemFace<TFace>() : nullptr;
    }

    // Section: time
    FTimerManager& GetTimerManager() { return TimerManager; }
    double GetTimeSeconds() const { return TimeSeconds; }
    double GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
    double GetRealTimeSeconds() const { return RealTimeSeconds; }
    double GetAudioTimeSeconds() const { return AudioTimeSeconds; }
    // The last frame's world delta (dilated).
    float GetDeltaSeconds() const { return DeltaTimeSeconds; }
    float GetDeltaRealTimeSeconds() const { return DeltaRealTimeSeconds; }
    double TimeSince(double Time) const { return TimeSeconds - Time; }
    uint64 GetFrameCounter() const { return FrameCounter; }

    bool IsPaused() const { return bPaused; }
    // The game mode's pausers decide; direct use is for tests and tools.
    void SetPaused(bool bInPaused) { bPaused = bInPaused; }
    void SetTimeDilation(float InTimeDilation);
    float GetTimeDilation() const { return TimeDilation; }

    // Section: world settings kept by the map
    float KillZ = -1048575.0f;

protected:
    void BeginDestroy() override;

private:
    UObject* GetGameInstanceObject() const;
    UObject* GetAuthGameModeObject() const;
    UObject* GetFirstPlayerControllerObject() const;
    void InitWorld();
    void TickActors(float DeltaSeconds);
    void UpdatePlayerCameras(float DeltaSeconds);
    void RunLateDestruction();

    std::string MapName;
    std::string MapPath;
    UGameInstance* OwningGameInstance = nullptr;
    std::vector<AActor*> Actors;
    // Reused by TickActors.
    std::vector<AActor*> ControllersTickedEarly;
    int32 NumLiveActors = 0;
    bool bHasDestroyedActors = false;
    uint64 ActorsVersion = 0;
    bool bBegunPlay = false;
    bool bTearingDown = false;
    AGameModeBase* AuthorityGameMode = nullptr;
    std::vector<TWeakObjectPtr<APlayerController>> PlayerControllers;

    FSubsystemCollectionBase Subsystems;
    std::vector<UTickableWorldSubsystem*> TickableSubsystems;
    FTimerManager TimerManager;

    double TimeSeconds = 0.0;
    double UnpausedTimeSeconds = 0.0;
    double RealTimeSeconds = 0.0;
    double AudioTimeSeconds = 0.0;
    float DeltaTimeSeconds = 0.0f;
    float DeltaRealTimeSeconds = 0.0f;
    float TimeDilation = 1.0f;
    bool bPaused = false;
    uint64 FrameCounter = 0;
};
