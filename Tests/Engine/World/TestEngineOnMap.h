#pragma once

#include "Object/ObjectGlobals.h"
#include "World/Engine.h"
#include "World/MapRegistry.h"

#include <string>

// GEngine started on a map registered for the test with the given game mode, with the input
// stage hooked in; Stop tears both down. The caller installs the input back end around it.
struct FTestEngineOnMap
{
    bool Start(const char* InMapPath, UClass* GameMode, IEngineFrameHook* InputStage, std::string& OutError)
    {
        MapPath = InMapPath;
        FMapDefinition Map;
        Map.Path = MapPath;
        Map.GameMode = GameMode;
        FMapRegistry::Get().Register(Map);
        GEngine = NewObject<UEngine>(nullptr, "TestEngine");
        GEngine->GameDefaultMap = MapPath;
        GEngine->Init();
        GEngine->SetFrameHook(EEngineFrameStage::Input, InputStage);
        return GEngine->Start(OutError);
    }
    void Stop()
    {
        GEngine->SetFrameHook(EEngineFrameStage::Input, nullptr);
        GEngine->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
        GEngine = nullptr;
        FMapRegistry::Get().Unregister(MapPath);
    }

    std::string MapPath;
};
