#pragma once

#include "Object/SubclassOf.h"
#include "World/Actor.h"

#include <string>
#include <vector>

class AController;
class APawn;
class APlayerController;

// The rules of a map: which player controller and default pawn the player gets, where the pawn
// starts, and who may pause. Spawned by the engine when a map opens, before play begins.
class AGameModeBase : public AActor
{
    DECLARE_CLASS(AGameModeBase, AActor)

    AGameModeBase();

    TSubclassOf<APlayerController> PlayerControllerClass;
    TSubclassOf<APawn> DefaultPawnClass;

    virtual void InitGame(const std::string& MapName, const std::string& Options, std::string& OutErrorMessage);
    // Called as the world begins play, before any actor's BeginPlay.
    virtual void StartPlay();
    bool HasMatchStarted() const { return bMatchStarted; }

    // Section: players
    virtual APlayerController* Login(const std::string& Options, std::string& OutErrorMessage);
    virtual APlayerController* SpawnPlayerController();
    virtual void PostLogin(APlayerController* NewPlayer);
    virtual void RestartPlayer(AController* NewPlayer);
    virtual AActor* FindPlayerStart(AController* Player, const std::string& IncomingName = {});
    virtual AActor* ChoosePlayerStart(AController* Player);
    virtual UClass* GetDefaultPawnClassForController(AController* InController);
    virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
    virtual APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
    virtual void FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation);
    int32 GetNumPlayers() const;

    // Section: pause. The world stays paused while any pauser remains.
    virtual bool AllowPausing(APlayerController* PC = nullptr) const
    {
        (void)PC;
        return true;
    }
    virtual bool SetPause(APlayerController* PC);
    // Removes every pauser.
    virtual bool ClearPause();
    bool IsPaused() const;
    int32 GetNumPausers() const;

    const std::string& GetOptionsString() const { return OptionsString; }

private:
    std::string OptionsString;
    bool bMatchStarted = false;
    std::vector<TWeakObjectPtr<APlayerController>> Pausers;
};
