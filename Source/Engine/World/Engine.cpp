/*
 * Runs the game's outer loop: it creates the game instance and viewport, loads maps, ticks the
 * world between the frame hooks, and tears everything down at exit. Init must run before Start,
 * because LoadMap needs the game instance that also holds the current world. Travel requests are
 * only stored when made; Tick carries them out after the world's tick, through the same LoadMap
 * that Start uses.
 */
#include "World/Engine.h"

#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogMacros.h"
#include "Input/Backend/InputBackend.h"
#include "Media/MediaModule.h"
#include "Media/MoviePlayer.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/GameUserSettings.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/MapRegistry.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"
#include "World/WorldDelegates.h"

IMPLEMENT_CLASS(UEngine);

UEngine* GEngine = nullptr;

FCoreUObjectDelegates::FPreLoadMapDelegate FCoreUObjectDelegates::PreLoadMap;
FCoreUObjectDelegates::FPostLoadMapDelegate FCoreUObjectDelegates::PostLoadMapWithWorld;
FWorldDelegates::FWorldEvent FWorldDelegates::OnPostWorldInitialization;
FWorldDelegates::FWorldEvent FWorldDelegates::OnWorldCleanup;

DEFINE_LOG_CATEGORY_STATIC(LogEngine, Log, All);

namespace
{
void RequestEngineExit()
{
    if (GEngine)
    {
        GEngine->RequestExit();
    }
}

const FAutoConsoleCommand QuitCommand("quit", "Ends the game after the current frame.", &RequestEngineExit);
const FAutoConsoleCommand ExitCommand("exit", "Ends the game after the current frame (same as quit).",
                                      &RequestEngineExit);
} // namespace

void UEngine::Init()
{
    if (bInitialized)
    {
        return;
    }
    bInitialized = true;
    // Settings that are already present are kept and not loaded again.
    if (!GameUserSettings)
    {
        GameUserSettings = NewObject<UGameUserSettings>(this, "GameUserSettings");
        GameUserSettings->LoadSettings();
    }
    const UClass* InstanceClass = GameInstanceClass ? GameInstanceClass.Get() : UGameInstance::StaticClass();
    GameInstance = NewObject<UGameInstance>(this, InstanceClass, "GameInstance");
    if (GameInstance)
    {
        GameInstance->Init();
    }
    GameViewport = NewObject<UGameViewportClient>(this, "GameViewport");
    GetInputBackend().SetMessageHandler(GameViewport);
    // Lines nothing else claims go to the exec functions of the current world's objects.
    ExecHandlerHandle = IConsoleManager::Get().RegisterExecHandler(FConsoleExecHandler::CreateWeakLambda(
        this,
        [this](const std::string& Line, const std::vector<std::string>& Tokens, FOutputDevice& Ar)
        {
            (void)Line;
            return FExecFunctionRegistry::Dispatch(GetGameWorld(), Tokens, Ar);
        }));
}

bool UEngine::Start(std::string& OutError)
{
    const bool bLoaded = LoadMap(GameDefaultMap, OutError);
    if (bLoaded && GameInstance)
    {
        // By now the first map has been loaded and its BeginPlay has run; a failed load skips
        // OnStart.
        GameInstance->OnStart();
    }
    return bLoaded;
}

UWorld* UEngine::GetGameWorld() const
{
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object) const
{
    if (!IsValid(Object))
    {
        return nullptr;
    }
    if (UWorld* World = Object->GetWorld())
    {
        return World;
    }
    // The engine and its game instance may have no world of their own to report, so they stand for
    // the current game world; other objects without a world get null.
    return Object == this || Object == GameInstance ? GetGameWorld() : nullptr;
}

void UEngine::SetFrameHook(EEngineFrameStage Stage, IEngineFrameHook* Hook)
{
    // Each stage has one hook: a new one replaces the old, and null leaves the stage empty.
    FrameHooks[static_cast<std::size_t>(Stage)] = Hook;
}

IEngineFrameHook* UEngine::GetFrameHook(EEngineFrameStage Stage) const
{
    return FrameHooks[static_cast<std::size_t>(Stage)];
}

void UEngine::Tick(float DeltaSeconds)
{
    ++FrameCount;
    // The world is fetched anew for each stage, so after a travel the later stages of the same
    // frame receive the new world.
    const auto RunStage = [this, DeltaSeconds](EEngineFrameStage Stage)
    {
        if (IEngineFrameHook* Hook = GetFrameHook(Stage))
        {
            Hook->Tick(DeltaSeconds, GetGameWorld());
        }
    };
    RunStage(EEngineFrameStage::Input);
    RunStage(EEngineFrameStage::Slate);
    if (UWorld* World = GetGameWorld())
    {
        World->Tick(DeltaSeconds);
    }
    // Travel waits until the world's tick has returned, so a request made by an actor during that
    // tick does not destroy the world beneath it.
    TravelIfPending();
    // Real time, not the world's: movies run on while the game is paused or slowed.
    FMediaModule::Get().Tick(DeltaSeconds);
    // The loading-screen painter owns the window and its context meanwhile.
    if (!IsMoviePlayerPainting())
    {
        RunStage(EEngineFrameStage::SlatePaint);
        RunStage(EEngineFrameStage::Render);
    }
    RunStage(EEngineFrameStage::Audio);
}

void UEngine::SetClientTravel(const std::string& URL)
{
    // Only the last request before the travel step counts, and an empty URL cancels a pending one.
    PendingTravelURL = URL;
}

void UEngine::TravelIfPending()
{
    if (PendingTravelURL.empty())
    {
        return;
    }
    const std::string URL = std::move(PendingTravelURL);
    // Emptied before loading, as a moved-from string has no guaranteed content. A travel requested
    // by a callback during LoadMap is therefore kept for the next frame rather than wiped
    // afterwards.
    PendingTravelURL.clear();
    std::string Error;
    if (!LoadMap(URL, Error))
    {
        LastTravelError = Error;
        UE_LOG(LogEngine, Error, "Travel to %s failed: %s", URL.c_str(), Error.c_str());
    }
}

void UEngine::TearDownWorld(EEndPlayReason::Type Reason)
{
    UWorld* World = GetGameWorld();
    if (!World)
    {
        return;
    }
    // Listeners hear of the cleanup while the world is still the current one. It is then detached
    // before it is destroyed, so GetGameWorld no longer returns it during DestroyWorld.
    FWorldDelegates::OnWorldCleanup.Broadcast(World);
    GameInstance->SetWorld(nullptr);
    World->DestroyWorld(Reason);
}

bool UEngine::LoadMap(const std::string& URL, std::string& OutError)
{
    OutError.clear();
    // The map and the game instance are checked before anything is torn down, so either failure
    // leaves the current world running. If CreateWorld fails further down, the old world is
    // already gone and none replaces it.
    const FMapDefinition* Map = FMapRegistry::Get().Find(URL);
    if (!Map)
    {
        OutError = "The map '" + URL + "' is not registered.";
        return false;
    }
    if (!GameInstance)
    {
        OutError = "The engine has no game instance.";
        return false;
    }
    // Options are what follows the first question mark: "Arena?a=1" gives "a=1", and a URL without
    // one gives an empty string.
    const std::size_t OptionsStart = URL.find('?');
    const std::string Options = OptionsStart == std::string::npos ? std::string() : URL.substr(OptionsStart + 1);
    // The definition may be replaced by a callback below; work from a copy.
    const FMapDefinition Definition = *Map;

    FCoreUObjectDelegates::PreLoadMap.Broadcast(URL);
    TearDownWorld(EEndPlayReason::LevelTransition);

    UWorld* World = UWorld::CreateWorld(GameInstance, Definition.GetShortName(), Definition.Path);
    if (!World)
    {
        OutError = "The world for '" + URL + "' could not be made.";
        return false;
    }
    // Set before the broadcast and the spawns, so code they run can already find the new world
    // through GetGameWorld.
    GameInstance->SetWorld(World);
    FWorldDelegates::OnPostWorldInitialization.Broadcast(World);

    for (const FMapPlacedActor& Placed : Definition.PlacedActors)
    {
        // A placed actor that cannot be made costs only a warning; the rest of the map still
        // loads.
        if (!World->SpawnPlacedActor(Placed.Class, Placed.Transform, Placed.Name, Placed.Setup))
        {
            UE_LOG(LogEngine, Warning, "Map %s: a placed actor of class %s could not be made", Definition.Path.c_str(),
                   Placed.Class ? Placed.Class->GetCppName().c_str() : "(none)");
        }
    }

    const UClass* GameModeClass = Definition.GameMode ? Definition.GameMode.Get() : AGameModeBase::StaticClass();
    FActorSpawnParameters Parameters;
    // The game mode must not be refused because something overlaps its spawn point.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AGameModeBase* GameMode = World->SpawnActor<AGameModeBase>(GameModeClass, Parameters);
    if (GameMode)
    {
        // The world knows its game mode before InitGame and Login run, so code called from them
        // can look it up.
        World->SetGameMode(GameMode);
        std::string GameError;
        GameMode->InitGame(Definition.GetShortName(), Options, GameError);
        if (!GameError.empty())
        {
            UE_LOG(LogEngine, Warning, "InitGame: %s", GameError.c_str());
        }
        std::string LoginError;
        // A refused login is logged but does not fail the load: the world still begins play,
        // without that player.
        if (APlayerController* Player = GameMode->Login(Options, LoginError))
        {
            GameMode->PostLogin(Player);
        }
        else
        {
            UE_LOG(LogEngine, Error, "Login failed: %s", LoginError.c_str());
        }
    }
    // Play begins only after the placed actors, the game mode and the player have had their turn
    // to be made, so BeginPlay code can look for them.
    World->BeginPlay();
    FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(World);
    return true;
}

// Runs again from BeginDestroy. Each part is cleared once released, so a second call finds nothing
// left to shut down.
void UEngine::PreExit()
{
    // The world goes first, since it is reached through the game instance that is released next.
    TearDownWorld(EEndPlayReason::Quit);
    if (GameInstance)
    {
        GameInstance->Shutdown();
        GameInstance->ConditionalBeginDestroy();
        GameInstance = nullptr;
    }
    if (GameViewport)
    {
        GameViewport->ConditionalBeginDestroy();
        GameViewport = nullptr;
    }
    if (GameUserSettings)
    {
        GameUserSettings->ConditionalBeginDestroy();
        GameUserSettings = nullptr;
    }
    if (ExecHandlerHandle.IsValid())
    {
        IConsoleManager::Get().UnregisterExecHandler(ExecHandlerHandle);
        ExecHandlerHandle.Reset();
    }
    // Comes last, when the members above have been cleared and no longer point at the destroyed
    // objects.
    PurgeDestroyedObjects();
}

void UEngine::BeginDestroy()
{
    PreExit();
    // Another engine may have become the global one; only this engine's own entry is cleared.
    if (GEngine == this)
    {
        GEngine = nullptr;
    }
    Super::BeginDestroy();
}
