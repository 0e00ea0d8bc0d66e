/*
 * Runs the boats, two air vehicles, the train and the wrecks that move about the city on their
 * own. The constructor sets up components and types, BeginPlay the shared material, random stream
 * and effects, and Tick creates the vehicles before it updates them. Each group has its own
 * switch.
 */
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Profile/Settings/VertigyroVehicleMaterialSubsystem.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Materials/MaterialInterface.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"

IMPLEMENT_CLASS(AVertigyroAmbientVehiclesActor);

namespace
{
// A fixed seed makes the stream give the same sequence of numbers on each run.
constexpr int32 StreamSeed = 1996;

// Looked up once for the class; a missing asset leaves every instance without it.
UMaterialInterface* GetClassVertexColorMaterial()
{
    static UMaterialInterface* const Material =
        LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
    return Material;
}
} // namespace

AVertigyroAmbientVehiclesActor::AVertigyroAmbientVehiclesActor()
{
    PrimaryActorTick.bCanEverTick = true;
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    RootComponent = Root;
    EffectComponent = CreateDefaultSubobject<UVertigyroParticleFXComponent>("CrashEffects");
    EffectComponent->SetupAttachment(Root);
    VertexColorMaterial = GetClassVertexColorMaterial();
    // Only these two slots are given a type here; the others keep their default.
    AirVehicles[1].Type = AmbientUfoType;
    Boats[0].Type = AmbientRescueBoatType;
}

void AVertigyroAmbientVehiclesActor::BeginPlay()
{
    AActor::BeginPlay();
    if (UVertigyroVehicleMaterialSubsystem* const Materials = GetVehicleMaterialSubsystem(this))
    {
        // The material from the constructor stays in use when there is no subsystem or it returns
        // null.
        if (UMaterialInterface* const Shared = Materials->GetVehicleMaterial(VertexColorMaterial))
        {
            VertexColorMaterial = Shared;
        }
    }
    RandomStream.Initialize(StreamSeed);
    if (EffectComponent)
    {
        // The error text is dropped on purpose of the call alone: a failed start of the effects
        // does not stop the actor.
        std::string IgnoredError;
        EffectComponent->InitializeFromOriginalGame(FindOriginalGameRoot(), IgnoredError);
    }
}

void AVertigyroAmbientVehiclesActor::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    EnsureVehicles();
    // EnsureVehicles is called on each tick, so creation can still succeed later; until then
    // nothing below runs.
    if (!bVehiclesCreated)
    {
        return;
    }
    BuildTileLists();
    if (bEnableBoats)
    {
        for (FVertigyroAmbientBoat& Boat : Boats)
        {
            UpdateBoat(Boat, DeltaSeconds);
        }
    }
    if (bEnablePlanes)
    {
        UpdateAirVehicle(0, DeltaSeconds);
        UpdateAirVehicle(1, DeltaSeconds);
    }
    if (bEnableTrain)
    {
        // The riders are placed after the train has been updated, so they go with its position of
        // this tick.
        UpdateTrain(DeltaSeconds);
        PlaceTrainFireRiders();
    }
    // Wrecks and sounds are updated even when all three switches are off.
    UpdateWrecks(DeltaSeconds);
    UpdateLoopedSounds();
}

bool AVertigyroAmbientVehiclesActor::StartPlaneEvent(int32 EventId)
{
    (void)EventId;
    return false;
}

bool AVertigyroAmbientVehiclesActor::StartTrainEvent(int32 EventId)
{
    (void)EventId;
    return false;
}

bool AVertigyroAmbientVehiclesActor::StartTrainFireEvent(int32 EventId, float FireSeconds, int32& OutTileX,
                                                         int32& OutTileY)
{
    (void)EventId, (void)FireSeconds, (void)OutTileX, (void)OutTileY;
    return false;
}

bool AVertigyroAmbientVehiclesActor::StartBoatEvent(int32 EventId, float RescueSeconds, int32 TileX, int32 TileY,
                                                    int32& OutTileX, int32& OutTileY)
{
    (void)EventId, (void)RescueSeconds, (void)TileX, (void)TileY, (void)OutTileX, (void)OutTileY;
    return false;
}

bool AVertigyroAmbientVehiclesActor::GetVehicleLocation(int32 Kind, FVector& Out) const
{
    (void)Kind, (void)Out;
    return false;
}
