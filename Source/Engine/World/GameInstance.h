#pragma once

#include "Object/ObjectGlobals.h"
#include "World/Subsystems/Subsystem.h"
#include "World/TimerManager.h"

class APlayerController;
class UWorld;

// The game's state across maps: owned by the engine, made before the first map and destroyed at
// shutdown. Its subsystems and its timer manager outlive every world.
class UGameInstance : public UObject
{
    DECLARE_CLASS(UGameInstance, UObject)

    UGameInstance();

    // Makes the game-instance subsystems.
    virtual void Init();
    // Deinitialises them in reverse order.
    virtual void Shutdown();
    // After the engine has opened the first map.
    virtual void OnStart() {}

    UWorld* GetWorld() const override { return CurrentWorld; }
    void SetWorld(UWorld* World) { CurrentWorld = World; }
    APlayerController* GetFirstLocalPlayerController() const;

    USubsystem* GetSubsystemBase(const UClass* SubsystemClass) const { return Subsystems.GetSubsystem(SubsystemClass); }
    template <typename T> T* GetSubsystem() const { return Subsystems.GetSubsystem<T>(); }
    template <typename T> static T* GetSubsystem(const UGameInstance* GameInstance)
    {
        return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
    }
    const FSubsystemCollectionBase& GetSubsystemCollection() const { return Subsystems; }

    // Ticked with the world's timers (so paused with the game), but kept across travel.
    FTimerManager& GetTimerManager() { return TimerManager; }

protected:
    void BeginDestroy() override;

private:
    UWorld* CurrentWorld = nullptr;
    FSubsystemCollectionBase Subsystems;
    FTimerManager TimerManager;
    bool bInitialized = false;
};
