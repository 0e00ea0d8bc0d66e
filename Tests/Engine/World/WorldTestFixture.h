#pragma once

#include "World/GameInstance.h"
#include "World/World.h"

// A game instance with one world, torn down at the end of the test. Play begins on request so a
// test can place actors first, as a map does.
class FTestWorld
{
public:
    explicit FTestWorld(bool bBeginPlay = true, const char* MapName = "TestMap")
    {
        GameInstance = NewObject<UGameInstance>(nullptr, "TestGameInstance");
        GameInstance->Init();
        World = UWorld::CreateWorld(GameInstance, MapName);
        GameInstance->SetWorld(World);
        if (bBeginPlay)
        {
            World->BeginPlay();
        }
    }
    ~FTestWorld()
    {
        if (World)
        {
            World->DestroyWorld();
        }
        GameInstance->SetWorld(nullptr);
        GameInstance->Shutdown();
        GameInstance->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
    FTestWorld(const FTestWorld&) = delete;
    FTestWorld& operator=(const FTestWorld&) = delete;

    void Tick(int32 Frames, float DeltaSeconds = 0.1f)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            World->Tick(DeltaSeconds);
        }
    }

    UWorld* operator->() const { return World; }

    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;
};
