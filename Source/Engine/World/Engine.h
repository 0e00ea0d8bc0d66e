#pragma once

#include "Core/Delegates/DelegateHandle.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"
#include "World/EngineTypes.h"

#include <array>
#include <string>

class UGameInstance;
class UGameUserSettings;
class UGameViewportClient;
class UWorld;

// A stage of the frame that another layer fills (input pump, Slate, renderer, audio). Stages
// left empty do nothing, which is the null back end.
class IEngineFrameHook
{
public:
    virtual ~IEngineFrameHook() = default;
    virtual void Tick(float DeltaSeconds, UWorld* World) = 0;
};

enum class EEngineFrameStage : uint8
{
    Input,
    Slate,
    // After the world: widgets tick, lay out and paint.
    SlatePaint,
    Render,
    Audio,
    Count,
};

// The running game: one game instance, the current world and map travel. A frame (Tick) is:
// input, Slate, the world's tick (subsystems, actors and components, cameras, timers, late
// destruction), a pending map travel, the media step, Slate paint, rendering, audio. While the
// movie player paints a loading screen, Slate paint and rendering are left out.
class UEngine : public UObject
{
    DECLARE_CLASS(UEngine, UObject)

    TSubclassOf<UGameInstance> GameInstanceClass;
    // The map Start opens.
    std::string GameDefaultMap = "/Game/MainMenu";

    // Makes the game instance (and its subsystems) and hooks the world into the console.
    virtual void Init();
    // Opens GameDefaultMap; false with the reason when it is not registered.
    virtual bool Start(std::string& OutError);
    virtual void Tick(float DeltaSeconds);
    // Ends play (reason Quit), tears the world and the game instance down.
    virtual void PreExit();

    // Replaces the current world at once: pre-load delegate, old world torn down, new world made,
    // its actors placed, the game mode spawned, the player logged in, play begun, post-load delegate.
    bool LoadMap(const std::string& URL, std::string& OutError);
    // Travel at the end of the current frame (the last request wins).
    void SetClientTravel(const std::string& URL);
    bool HasPendingTravel() const { return !PendingTravelURL.empty(); }
    const std::string& GetLastTravelError() const { return LastTravelError; }

    UGameInstance* GetGameInstance() const { return GameInstance; }
    // Made by Init; takes the input back end's events (see UGameViewportClient).
    UGameViewportClient* GameViewport = nullptr;
    // Made and loaded by Init, before the game instance, so its subsystems find it.
    UGameUserSettings* GameUserSettings = nullptr;
    UGameUserSettings* GetGameUserSettings() const { return GameUserSettings; }
    UWorld* GetGameWorld() const;
    UWorld* GetWorldFromContextObject(const UObject* Object) const;

    void SetFrameHook(EEngineFrameStage Stage, IEngineFrameHook* Hook);
    IEngineFrameHook* GetFrameHook(EEngineFrameStage Stage) const;

    // The quit console command lands here; the main loop polls it.
    void RequestExit() { bExitRequested = true; }
    bool IsExitRequested() const { return bExitRequested; }
    uint64 GetFrameCount() const { return FrameCount; }

protected:
    void BeginDestroy() override;

private:
    void TravelIfPending();
    void TearDownWorld(EEndPlayReason::Type Reason);

    UGameInstance* GameInstance = nullptr;
    std::string PendingTravelURL;
    std::string LastTravelError;
    std::array<IEngineFrameHook*, static_cast<std::size_t>(EEngineFrameStage::Count)> FrameHooks{};
    FDelegateHandle ExecHandlerHandle;
    bool bExitRequested = false;
    bool bInitialized = false;
    uint64 FrameCount = 0;
};

// The engine of the running game; null in tests that make their worlds directly.
extern UEngine* GEngine;
