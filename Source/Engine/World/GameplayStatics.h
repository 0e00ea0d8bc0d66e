/*
 * Declares static helpers that hold no state of their own. The world, player, time, actor and
 * spawn calls take any object as their world context, while the save-slot calls need none and work
 * on slot names, save objects or byte buffers. Results come back as raw pointers, plain values or
 * filled output parameters. Some calls form pairs: a deferred spawn is begun and then finished,
 * and what is saved to a slot or to memory is loaded by the matching call.
 */
#pragma once

#include "Core/Math/Transform.h"
#include "World/EngineTypes.h"

#include <string>
#include <string_view>
#include <vector>

// Forward declarations are enough here because these classes appear only as pointers; a caller
// that uses a returned object must include its header.
class AActor;
class ACharacter;
class AGameModeBase;
class APawn;
class APlayerCameraManager;
class APlayerController;
class UClass;
class UGameInstance;
class UObject;
class USaveGame;
class UWorld;

// The engine's gameplay helpers, reached through any object of a world ("world context").
class UGameplayStatics
{
public:
    static UWorld* GetWorld(const UObject* WorldContextObject);
    static UGameInstance* GetGameInstance(const UObject* WorldContextObject);
    static AGameModeBase* GetGameMode(const UObject* WorldContextObject);
    static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
    static APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
    static ACharacter* GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex);
    static APlayerCameraManager* GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex);

    // Travels at the end of the frame. A relative travel (bAbsolute false) keeps the current options.
    static void OpenLevel(const UObject* WorldContextObject, std::string_view LevelName, bool bAbsolute = true,
                          std::string_view Options = {});
    static std::string GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString = true);

    static bool SetGamePaused(const UObject* WorldContextObject, bool bPaused);
    static bool IsGamePaused(const UObject* WorldContextObject);
    static void SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation);
    static float GetGlobalTimeDilation(const UObject* WorldContextObject);
    // Clock readings are double because they keep growing: at 100,000 seconds a float can only
    // step by 1/128 of a second.
    static double GetTimeSeconds(const UObject* WorldContextObject);
    static double GetUnpausedTimeSeconds(const UObject* WorldContextObject);
    static double GetRealTimeSeconds(const UObject* WorldContextObject);
    static float GetWorldDeltaSeconds(const UObject* WorldContextObject);

    static void GetAllActorsOfClass(const UObject* WorldContextObject, const UClass* ActorClass,
                                    std::vector<AActor*>& OutActors);
    static AActor* GetActorOfClass(const UObject* WorldContextObject, const UClass* ActorClass);

    // First half of a two-step spawn. Set the actor's properties on the returned pointer, then
    // pass it to FinishSpawningActor.
    static AActor* BeginDeferredActorSpawnFromClass(
        const UObject* WorldContextObject, const UClass* ActorClass, const FTransform& SpawnTransform,
        ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined,
        AActor* Owner = nullptr);
    static AActor* FinishSpawningActor(AActor* Actor, const FTransform& SpawnTransform);

    // Saved-game slots (see FSaveGameSlots for the file format). The user index is accepted for
    // the engine's signature; every user shares one folder.
    static USaveGame* CreateSaveGameObject(const UClass* SaveGameClass);
    // OutError is optional; leave it null when the returned bool is enough.
    static bool SaveGameToSlot(USaveGame* SaveGameObject, const std::string& SlotName, int32 UserIndex,
                               std::string* OutError = nullptr);
    static USaveGame* LoadGameFromSlot(const std::string& SlotName, int32 UserIndex, std::string* OutError = nullptr);
    static bool DoesSaveGameExist(const std::string& SlotName, int32 UserIndex);
    static bool DeleteGameInSlot(const std::string& SlotName, int32 UserIndex);
    // Has no error text, unlike LoadGameFromMemory, so the returned bool is the one sign of
    // failure.
    static bool SaveGameToMemory(USaveGame* SaveGameObject, std::vector<uint8>& OutSaveData);
    static USaveGame* LoadGameFromMemory(const std::vector<uint8>& InSaveData, std::string* OutError = nullptr);
};
