/*
 * Runs the life and the frame of the mission actor: it creates the fire components, wires up the
 * director at play start and then drives it once per tick. BeginPlay subscribes to owed
 * passengers, readies the director and builds the overlays and flame renderer; EndPlay undoes the
 * subscription and the overlays. Tick lets the director move first and the services follow, so
 * they work from the state it left this frame. The two lookups at the end find the traffic and
 * ambient vehicle actors through weak pointers.
 */
#include "Missions/VertigyroMissionSystemActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "City/Effects/VertigyroFireRenderComponent.h"
#include "Core/Files/Paths.h"
#include "Ground/Faces/VertigyroPassengerEvents.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInterface.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <string>

IMPLEMENT_CLASS(AVertigyroMissionSystemActor);

namespace
{
constexpr uint32 DirectorSeed = 12345;
constexpr const char* CareerTweakFile = "tweak/career.twk";

// Every mission system shares the flame material: looked up by the first, and again only when the
// engine let it go.
UMaterialInterface* GetFlameMaterial()
{
    static TWeakObjectPtr<UMaterialInterface> Material;
    static bool bResolved = false;
    // The flag makes the first call look up the material whatever the empty pointer reports; later
    // calls rely on staleness alone.
    if (!bResolved || Material.IsStale())
    {
        Material = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::SpriteTextureMaterial);
        bResolved = true;
    }
    return Material.Get();
}
} // namespace

AVertigyroMissionSystemActor::AVertigyroMissionSystemActor()
{
    PrimaryActorTick.bCanEverTick = true;
    FireRenderComponent = CreateDefaultSubobject<UVertigyroFireRenderComponent>("FireRender");
    RootComponent = FireRenderComponent;
    FireSmokeComponent = CreateDefaultSubobject<UVertigyroParticleFXComponent>("FireSmoke");
    FireSmokeComponent->SetupAttachment(FireRenderComponent);
    FlameMaterial = GetFlameMaterial();
    // Room for the full 30 up front, so the list does not reallocate while it stays within that
    // limit.
    PendingIgnitions.reserve(MaxPendingIgnitions);
}

void AVertigyroMissionSystemActor::BeginPlay()
{
    AActor::BeginPlay();
    if (UVertigyroPassengerEvents* const PassengerEvents = UVertigyroPassengerEvents::Get(this))
    {
        PassengerEvents->OnPassengerOwed.AddUObject(this, &AVertigyroMissionSystemActor::HandleOwedPassenger);
    }
    Director.Init(this, DirectorSeed);
    std::string CareerPath = ResolveOriginalGameFile(CareerTweakFile);
    if (CareerPath.empty())
    {
        CareerPath = FPaths::Combine(GetDefaultOriginalGameFolder(), CareerTweakFile);
    }
    // A missing or damaged file leaves the director's own career defaults.
    Director.LoadCareerTweak(CareerPath);
    // Called for its effect, not its result: the actor is found or spawned now and cached for
    // later calls.
    GetAmbientVehiclesActor();
    BuildMessageLogOverlay();
    BuildMarkerOverlay();
    if (FireRenderComponent && !bFireRenderReady)
    {
        const std::string Root = FindOriginalGameRoot();
        std::string Error;
        // The result is kept as the ready flag, so a renderer that was built is not built again by
        // a later BeginPlay.
        bFireRenderReady = FireRenderComponent->BuildFromOriginalGame(Root, FlameMaterial, Error);
        if (FireSmokeComponent)
        {
            FireSmokeComponent->InitializeFromOriginalGame(Root, Error);
        }
    }
}

void AVertigyroMissionSystemActor::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (UVertigyroPassengerEvents* const PassengerEvents = UVertigyroPassengerEvents::Get(this))
    {
        // Unsubscribed before the teardown below, so a passenger owed meanwhile cannot reach an
        // actor that is closing down.
        PassengerEvents->OnPassengerOwed.RemoveAll(this);
    }
    ClearMedevacHandoffs();
    RemoveMarkerOverlay();
    RemoveMessageLogOverlay();
    AActor::EndPlay(EndPlayReason);
}

void AVertigyroMissionSystemActor::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (SessionMode == EVertigyroMissionSessionMode::Pending)
    {
        // A held frame ends here: the elapsed time stands still, the director does not run and the
        // message log does not age. Without the hold, city jobs start and the same frame carries
        // on below.
        if (bHoldPending)
        {
            return;
        }
        StartSession(EVertigyroMissionSessionMode::CityJobs, 0, true);
    }
    ElapsedSeconds += DeltaSeconds;
    Director.Tick(DeltaSeconds);
    // Straight after the director's tick, which decides the riots, and before the other services.
    ReleaseUnkeptRioters();
    TickTransportPassengers(DeltaSeconds);
    TickRescuePassengers(DeltaSeconds);
    TickMedevacHandoffs(DeltaSeconds);
    TickPendingIgnitions(DeltaSeconds);
    UpdateFireRendering(DeltaSeconds);
    UpdateFireLoopSound();
    UpdateSirensAndHose(DeltaSeconds);
    UpdateRiotTracing(DeltaSeconds);
    // The mode is read afresh here, so a change made earlier in the frame counts. The goal is
    // checked before the completion step, which can then respond in the same frame.
    if (SessionMode == EVertigyroMissionSessionMode::CityJobs)
    {
        Director.CheckLevelGoal();
        TickLevelCompletion(DeltaSeconds);
    }
    AgeMessageLog(DeltaSeconds);
    UpdateMarkerOverlay(DeltaSeconds);
}

AVertigyroTrafficSystemActor* AVertigyroMissionSystemActor::GetTrafficSystem() const
{
    if (AVertigyroTrafficSystemActor* const Source = SourceTrafficSystem.Get())
    {
        return Source;
    }
    // With the setting off the world is left null, so only the explicitly set source can be
    // returned.
    const UWorld* const World = bUseActiveTrafficSystem ? GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    TActorIterator<AVertigyroTrafficSystemActor> First(World);
    return First ? *First : nullptr;
}

AVertigyroAmbientVehiclesActor* AVertigyroMissionSystemActor::GetAmbientVehiclesActor()
{
    if (AVertigyroAmbientVehiclesActor* const Cached = AmbientVehicles.Get())
    {
        return Cached;
    }
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    AVertigyroAmbientVehiclesActor* Found = nullptr;
    if (TActorIterator<AVertigyroAmbientVehiclesActor> First(World); First)
    {
        Found = *First;
    }
    else
    {
        Found = World->SpawnActor<AVertigyroAmbientVehiclesActor>();
    }
    // Held weakly: once the actor is gone, or if the spawn gave null, the next call searches
    // again.
    AmbientVehicles = Found;
    return Found;
}
