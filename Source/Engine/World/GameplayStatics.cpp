/*
 * Static helpers that let any object reach the world, the players, game time, spawning and saved
 * games. Those that need a world find it through GetWorld, and the getters return null, zero or
 * another neutral value when there is none. The pawn, character and camera manager lookups all
 * build on GetPlayerController. Slot functions check the slot name before making a path from it,
 * then move bytes between FSaveGameSlots and the file layer. No state is kept here between calls.
 */
#include "World/GameplayStatics.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/Character.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/SaveGame.h"
#include "World/World.h"

UWorld* UGameplayStatics::GetWorld(const UObject* WorldContextObject)
{
    // An invalid context gives null straight away, without trying the engine's lookup.
    if (!IsValid(WorldContextObject))
    {
        return nullptr;
    }
    // The object's own answer comes first; the engine is asked only when the object knows no
    // world.
    if (UWorld* World = WorldContextObject->GetWorld())
    {
        return World;
    }
    return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject) : nullptr;
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    return World ? World->GetGameInstance() : nullptr;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    return World ? World->GetAuthGameMode() : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const UWorld* World = GetWorld(WorldContextObject);
    // Only negative indices are refused here; an index past the last player is left to the world's
    // lookup.
    if (!World || PlayerIndex < 0)
    {
        return nullptr;
    }
    // Asked every frame by effects and missions: no copy of the list.
    return World->GetPlayerControllerAt(PlayerIndex);
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
    return Controller ? Controller->GetPawn() : nullptr;
}

ACharacter* UGameplayStatics::GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex)
{
    // Null as well when the player controls a pawn that is not an ACharacter.
    return Cast<ACharacter>(GetPlayerPawn(WorldContextObject, PlayerIndex));
}

APlayerCameraManager* UGameplayStatics::GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
    return Controller ? Controller->PlayerCameraManager : nullptr;
}

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, std::string_view LevelName, bool bAbsolute,
                                 std::string_view Options)
{
    (void)WorldContextObject;
    if (!GEngine)
    {
        return;
    }
    std::string URL(LevelName);
    std::string CombinedOptions(Options);
    if (!bAbsolute)
    {
        // Relative travel carries the current game mode's options over, ahead of the new ones.
        // With "?A=1" in force and Options "B=2", the result is "?A=1?B=2". Absolute travel uses
        // only what the caller passed.
        if (const AGameModeBase* GameMode = GetGameMode(WorldContextObject);
            GameMode && !GameMode->GetOptionsString().empty())
        {
            CombinedOptions = GameMode->GetOptionsString() + (CombinedOptions.empty() ? "" : "?" + CombinedOptions);
        }
    }
    if (!CombinedOptions.empty())
    {
        // Adds the separator only when it is absent, so for a level "Map" both "B=2" and "?B=2"
        // give "Map?B=2".
        URL += (CombinedOptions.front() == '?' ? "" : "?") + CombinedOptions;
    }
    GEngine->SetClientTravel(URL);
}

std::string UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString)
{
    (void)bRemovePrefixString;
    const UWorld* World = GetWorld(WorldContextObject);
    return World ? World->GetMapName() : std::string();
}

bool UGameplayStatics::SetGamePaused(const UObject* WorldContextObject, bool bPaused)
{
    // With a first player the request goes through its controller to the game mode, which can
    // refuse it, and that answer is returned.
    APlayerController* Controller = GetPlayerController(WorldContextObject, 0);
    if (Controller)
    {
        return Controller->SetPause(bPaused);
    }
    UWorld* World = GetWorld(WorldContextObject);
    if (!World)
    {
        return false;
    }
    // With no player there is no controller to ask, so the world's flag is set directly and the
    // call reports success.
    World->SetPaused(bPaused);
    return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    return World && World->IsPaused();
}

void UGameplayStatics::SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation)
{
    if (UWorld* World = GetWorld(WorldContextObject))
    {
        // The value is passed on as given; no range is enforced at this level.
        World->SetTimeDilation(TimeDilation);
    }
}

float UGameplayStatics::GetGlobalTimeDilation(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    // Without a world the answer is 1, normal speed, so a caller that multiplies or divides by it
    // is unaffected.
    return World ? World->GetTimeDilation() : 1.0f;
}

double UGameplayStatics::GetTimeSeconds(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    // The three clock getters differ only in which of the world's clocks they read; each gives
    // zero without a world.
    return World ? World->GetTimeSeconds() : 0.0;
}

double UGameplayStatics::GetUnpausedTimeSeconds(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    return World ? World->GetUnpausedTimeSeconds() : 0.0;
}

double UGameplayStatics::GetRealTimeSeconds(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    return World ? World->GetRealTimeSeconds() : 0.0;
}

float UGameplayStatics::GetWorldDeltaSeconds(const UObject* WorldContextObject)
{
    const UWorld* World = GetWorld(WorldContextObject);
    return World ? World->GetDeltaSeconds() : 0.0f;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, const UClass* ActorClass,
                                           std::vector<AActor*>& OutActors)
{
    // Emptied before the checks, so a missing world or class leaves an empty list and not the
    // caller's old contents.
    OutActors.clear();
    if (const UWorld* World = GetWorld(WorldContextObject); World && ActorClass)
    {
        // The leading :: is needed: inside this class the plain name finds the member function,
        // which hides the free template.
        OutActors = ::GetAllActorsOfClass<AActor>(World, ActorClass);
    }
}

AActor* UGameplayStatics::GetActorOfClass(const UObject* WorldContextObject, const UClass* ActorClass)
{
    const UWorld* World = GetWorld(WorldContextObject);
    if (!World || !ActorClass)
    {
        return nullptr;
    }
    // Takes the iterator's first match and stops, which avoids building the whole list. With
    // several matches, the iteration order decides which one is returned.
    TActorIterator<AActor> It(World, ActorClass);
    return It ? *It : nullptr;
}

AActor* UGameplayStatics::BeginDeferredActorSpawnFromClass(const UObject* WorldContextObject, const UClass* ActorClass,
                                                           const FTransform& SpawnTransform,
                                                           ESpawnActorCollisionHandlingMethod CollisionHandlingOverride,
                                                           AActor* Owner)
{
    // First half of a two-step spawn: the caller can set the actor up after this returns and must
    // then pass it to FinishSpawningActor.
    UWorld* World = GetWorld(WorldContextObject);
    return World ? World->SpawnActorDeferred<AActor>(ActorClass, SpawnTransform, Owner, nullptr,
                                                     CollisionHandlingOverride)
                 : nullptr;
}

AActor* UGameplayStatics::FinishSpawningActor(AActor* Actor, const FTransform& SpawnTransform)
{
    if (!IsValid(Actor))
    {
        return nullptr;
    }
    Actor->FinishSpawning(SpawnTransform);
    // Finishing the spawn can run code that destroys the actor, so validity is tested again and
    // the caller gets null instead of a dead actor.
    return IsValid(Actor) ? Actor : nullptr;
}

// Section: saved-game slots -----------------------------------------------------------------------

USaveGame* UGameplayStatics::CreateSaveGameObject(const UClass* SaveGameClass)
{
    // Makes the object in memory only; SaveGameToSlot is what puts it on disk.
    return NewObject<USaveGame>(nullptr, SaveGameClass);
}

bool UGameplayStatics::SaveGameToSlot(USaveGame* SaveGameObject, const std::string& SlotName, int32 UserIndex,
                                      std::string* OutError)
{
    (void)UserIndex;
    // The name becomes part of a file path, so it has to pass before GetSlotPath sees it.
    if (!FSaveGameSlots::IsValidSlotName(SlotName, OutError))
    {
        return false;
    }
    std::vector<uint8> Bytes;
    // The whole save is built in memory before the file is touched, so a failure here leaves an
    // earlier save in that slot as it was.
    if (!FSaveGameSlots::SaveToMemory(SaveGameObject, Bytes, OutError))
    {
        return false;
    }
    return FFileHelper::SaveArrayToFile(Bytes, FSaveGameSlots::GetSlotPath(SlotName), OutError);
}

USaveGame* UGameplayStatics::LoadGameFromSlot(const std::string& SlotName, int32 UserIndex, std::string* OutError)
{
    (void)UserIndex;
    if (!FSaveGameSlots::IsValidSlotName(SlotName, OutError))
    {
        return nullptr;
    }
    const std::string Path = FSaveGameSlots::GetSlotPath(SlotName);
    std::vector<uint8> Bytes;
    // MaxFileBytes is handed to the reader to limit how much a slot file may bring into memory.
    if (!FFileHelper::LoadFileToArray(Bytes, Path, OutError, FSaveGameSlots::MaxFileBytes))
    {
        return nullptr;
    }
    // Path goes along to say where the bytes came from; LoadGameFromMemory passes "memory" in its
    // place.
    return FSaveGameSlots::LoadFromMemory(Bytes, Path, OutError);
}

bool UGameplayStatics::DoesSaveGameExist(const std::string& SlotName, int32 UserIndex)
{
    (void)UserIndex;
    // A name that fails the check counts as having no save, and the file system is not asked.
    return FSaveGameSlots::IsValidSlotName(SlotName) &&
           IFileManager::Get().FileExists(FSaveGameSlots::GetSlotPath(SlotName));
}

bool UGameplayStatics::DeleteGameInSlot(const std::string& SlotName, int32 UserIndex)
{
    (void)UserIndex;
    // A bad name returns false before any path is made, so nothing is deleted for it.
    return FSaveGameSlots::IsValidSlotName(SlotName) &&
           IFileManager::Get().Delete(FSaveGameSlots::GetSlotPath(SlotName), true);
}

bool UGameplayStatics::SaveGameToMemory(USaveGame* SaveGameObject, std::vector<uint8>& OutSaveData)
{
    // Uses the same encoding step as SaveGameToSlot but needs no slot name or file, and it passes
    // on no error text.
    return FSaveGameSlots::SaveToMemory(SaveGameObject, OutSaveData);
}

USaveGame* UGameplayStatics::LoadGameFromMemory(const std::vector<uint8>& InSaveData, std::string* OutError)
{
    // Reads bytes through the same decoder as LoadGameFromSlot; the file size limit applied there
    // plays no part in this call.
    return FSaveGameSlots::LoadFromMemory(InSaveData, "memory", OutError);
}
