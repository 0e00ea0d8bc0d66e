/*
 * Sets up the traffic actor and rebuilds what it derives from a city file. BeginPlay seeds the
 * random stream and, if asked to, runs RebuildSpawnData. That destroys the old agents and clears
 * their lists, takes path, scale and transform from the city actor or the actor's own settings,
 * reads the file, and only then builds the grids, graphs, station sites and far population. The
 * remaining methods are small queries on that state and the world, such as whether a vehicle is in
 * a tunnel or which kind of person suits a tile.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Core/Files/Paths.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Profile/Loading/VertigyroLoadingStep.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

IMPLEMENT_CLASS(AVertigyroTrafficSystemActor);

namespace
{
constexpr int32 LoadingStepTraffic = 9;

// Relative paths are taken from the project folder; either kind comes back absolute and normalised.
std::string ResolveFromProject(const std::string& Path)
{
    // An empty path stays empty instead of turning into the project folder, so RebuildSpawnData
    // can still report it as missing.
    if (Path.empty())
    {
        return {};
    }
    if (FPaths::IsRelative(Path))
    {
        return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectDir(), Path));
    }
    return FPaths::ConvertRelativePathToFull(Path);
}

// Without the cube the component stays meshless.
UInstancedStaticMeshComponent* MakeFarInstances(AVertigyroTrafficSystemActor& Owner, const char* Name,
                                                USceneComponent* Root, UStaticMesh* Cube)
{
    UInstancedStaticMeshComponent* Component = Owner.CreateDefaultSubobject<UInstancedStaticMeshComponent>(Name);
    Component->SetupAttachment(Root);
    if (Cube)
    {
        Component->SetStaticMesh(Cube);
    }
    // Without collision the instances cannot block line traces such as the one in ProbeRoofHeight.
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Component->SetCastShadow(false);
    Component->SetMobility(EComponentMobility::Movable);
    return Component;
}

// The lists hold weak pointers, so an agent that has already gone comes back as null and is
// skipped.
void DestroyIfLive(const TWeakObjectPtr<AVertigyroGroundAgent>& Agent)
{
    if (AVertigyroGroundAgent* const Live = Agent.Get())
    {
        Live->Destroy();
    }
}
} // namespace

AVertigyroTrafficSystemActor::AVertigyroTrafficSystemActor()
{
    PrimaryActorTick.bCanEverTick = true;
    GroundAgentClass = AVertigyroGroundAgent::StaticClass();
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    // One look-up serves both components.
    UStaticMesh* const Cube = LoadObject<UStaticMesh>(nullptr, BuiltInAssetPaths::CubeMesh);
    FarPedestrianInstances = MakeFarInstances(*this, "FarPedestrianInstances", RootComponent, Cube);
    FarVehicleInstances = MakeFarInstances(*this, "FarVehicleInstances", RootComponent, Cube);
    VehicleMeshNames = {"AUTO", "AUTO2", "AUTO3", "AUTO4", "AUTO5", "AUTO6", "CARPOLIC", "CARAMBUL"};
    PedestrianMeshNames = {"PEOPLE1"};
    // Gives the stream a defined state before BeginPlay, which seeds it again.
    TrafficRandom.Initialize(RandomSeed);
}

AVertigyroTrafficSystemActor::~AVertigyroTrafficSystemActor() = default;

void AVertigyroTrafficSystemActor::BeginPlay()
{
    Super::BeginPlay();
    // Seeded here, not at construction only, so a RandomSeed set after spawning takes effect.
    TrafficRandom.Initialize(RandomSeed);
    if (bSpawnOnBeginPlay)
    {
        RebuildSpawnData();
    }
}

// Returns false with the reason in LastLoadError when the city cannot be read. By then the old
// agents are already gone, so a failed rebuild does not bring the previous traffic back.
bool AVertigyroTrafficSystemActor::RebuildSpawnData()
{
    SetLoadingScreenStep(this, LoadingStepTraffic);
    LastLoadError.clear();
    LastCitySource.clear();

    RoadNodes.clear();
    // Vehicles are destroyed before their list is cleared, since the list entries are what this
    // loop finds them by. The same order holds for the two agent lists below.
    for (const FVertigyroTunnelTransit& Transit : TunnelTransits)
    {
        DestroyIfLive(Transit.Vehicle);
    }
    TunnelTransits.clear();

    // Agents of the old city would roam unreachable yet be saved, so they go with it.
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : VehicleAgents)
    {
        DestroyIfLive(Agent);
    }
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Agent : PedestrianAgents)
    {
        DestroyIfLive(Agent);
    }
    PedestrianNodes.clear();
    RoadNodeByTile.clear();
    PedestrianNodeByTile.clear();
    TileBuildingCodes.clear();
    TilePeopleClasses.clear();
    TileSurfaceClasses.clear();
    TileWaterFlags.clear();
    VehicleAgents.clear();
    PedestrianAgents.clear();
    VehicleStates.clear();

    // No tile has negative coordinates, so this stands for no scan yet.
    LastAmbientScanTile = {-1, -1};
    CityTransform = FTransform::Identity;
    ResolvedOriginalGameRoot = ResolveOriginalGameRoot();
    OriginalGameRootMissingFor.reset();
    // A seed of 0x12345 gives 0x2345. A seed of 0x10000 has low bits of 0 and becomes 1, because a
    // linear feedback register that holds zero would stay at zero.
    const uint16 LowSeedBits = static_cast<uint16>(static_cast<uint32>(RandomSeed) & 0xFFFFu);
    TrafficLfsr = LowSeedBits != 0 ? LowSeedBits : 1;

    EffectiveTileSize = TileSize;
    // With the original scale, a tile size of 400 gives a height step of 200. A city actor
    // replaces this value below.
    float HeightStep = bUseOriginalTerrainHeightScale ? TileSize * 0.5f : TerrainHeightScale;
    std::string CityPath = ResolveFromProject(CityFile.FilePath);

    // When there is a city actor, its path, tile size and height step replace this actor's own, so
    // that traffic lines up with the city on screen.
    const AUrbanexCityActor* const CityActor = GetCityActor();
    if (CityActor)
    {
        CityPath = CityActor->GetResolvedCityPath();
        EffectiveTileSize = CityActor->GetTileSize();
        HeightStep = CityActor->GetEffectiveTerrainHeightScale();
        if (const USceneComponent* const CityRoot = CityActor->GetRootComponent())
        {
            CityTransform = CityRoot->GetComponentTransform();
        }
        std::string CityRootFolder = CityActor->GetResolvedOriginalGameRoot();
        // An empty folder from the city actor does not overwrite the root resolved earlier.
        if (!CityRootFolder.empty())
        {
            ResolvedOriginalGameRoot = std::move(CityRootFolder);
        }
        LastCitySource = "City actor '" + CityActor->GetName() + "'";
    }
    else
    {
        LastCitySource = "Traffic actor fallback settings";
    }

    FCityFileData City;
    bool bRead = false;
    if (CityPath.empty())
    {
        LastLoadError = "Traffic system city path is empty.";
    }
    else
    {
        bRead = FCityFileData::Read(CityPath, City, LastLoadError);
    }
    if (!bRead)
    {
        // Every query then answers "outside" alike, not half from the previous city.
        TileZoneCodes.clear();
        TileHeights.clear();
        // One past the last index of 127 on both axes, so it matches no tile.
        HangarSiteTile = {128, 128};
        for (int32 Kind = 0; Kind < StationKindCount; ++Kind)
        {
            StationSites[Kind].clear();
            // The clearing at the top covers tunnel, vehicle and pedestrian agents only, so the
            // station units' vehicles have to be destroyed here.
            for (const FVertigyroStationUnit& Unit : StationUnits[Kind])
            {
                DestroyIfLive(Unit.Vehicle);
            }
            StationUnits[Kind].clear();
        }
        // The old city's crowd would otherwise walk on over a city that is gone.
        BuildFarPopulation();
        return false;
    }

    HangarSiteTile = FindHangarSite(City);
    BuildGridsAndGraphs(City, HeightStep, CityActor);
    // Counted only now, because the node lists were emptied at the start and BuildGridsAndGraphs
    // has just filled them.
    RoadNodeCount = static_cast<int32>(RoadNodes.size());
    PedestrianNodeCount = static_cast<int32>(PedestrianNodes.size());
    RebuildStationSites();
    BuildFarPopulation();
    return true;
}

// Prefers the assigned source while it is alive, then searches the world. Null, which is also the
// answer when bUseActiveCityActor is off, makes RebuildSpawnData fall back to this actor's own
// settings.
AUrbanexCityActor* AVertigyroTrafficSystemActor::GetCityActor() const
{
    if (!bUseActiveCityActor)
    {
        return nullptr;
    }
    AUrbanexCityActor* const Source = SourceCityActor.Get();
    if (Source && !Source->IsActorBeingDestroyed())
    {
        return Source;
    }
    if (!GetWorld())
    {
        return nullptr;
    }
    return Cast<AUrbanexCityActor>(UGameplayStatics::GetActorOfClass(this, AUrbanexCityActor::StaticClass()));
}

// Null unless the configured class is the ground agent or derives from it, so callers must check
// before spawning.
UClass* AVertigyroTrafficSystemActor::GetGroundAgentClass() const
{
    UClass* const Class = GroundAgentClass.Get();
    return Class && Class->IsChildOf(AVertigyroGroundAgent::StaticClass()) ? Class : nullptr;
}

std::string AVertigyroTrafficSystemActor::ResolveOriginalGameRoot() const
{
    return ResolvePreferredOriginalGameRoot(OriginalGameRoot.Path);
}

bool AVertigyroTrafficSystemActor::IsTunnelTransit(const AVertigyroGroundAgent* Vehicle) const
{
    // Needed for a correct answer, not just as a shortcut: an expired transit also yields null and
    // would match a null vehicle.
    if (!Vehicle)
    {
        return false;
    }
    for (const FVertigyroTunnelTransit& Transit : TunnelTransits)
    {
        if (Transit.Vehicle.Get() == Vehicle)
        {
            return true;
        }
    }
    return false;
}

bool AVertigyroTrafficSystemActor::IsNearPoint(const AVertigyroGroundAgent* Vehicle, const FVector& Point) const
{
    if (!IsValid(Vehicle) || Vehicle->IsActorBeingDestroyed())
    {
        return false;
    }
    const USceneComponent* const Root = Vehicle->GetRootComponent();
    const FVector Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector;
    const double Dx = Location.X - Point.X;
    const double Dy = Location.Y - Point.Y;
    const double T = EffectiveTileSize;
    // Compares squares to avoid a root: 0.16 is 0.4 squared, so near means within 0.4 of a tile,
    // with height ignored. For a tile size of 400 that is 160; a vehicle 150 away gives 22500
    // against about 25600 and counts as near.
    return Dx * Dx + Dy * Dy < 0.16000001 * T * T;
}

// Adds at most one height to OutHeights. A trace that hits nothing adds none, so the caller may
// end up with fewer heights than probes.
void AVertigyroTrafficSystemActor::ProbeRoofHeight(const FVertigyroTrafficNode& Node, double OffsetX, double OffsetY,
                                                   const FCollisionQueryParams& Params,
                                                   std::vector<double>& OutHeights) const
{
    const UWorld* const World = GetWorld();
    if (!World)
    {
        return;
    }
    const FVector& Base = Node.WorldPosition;
    // The trace runs straight down from far above the node, so the first blocking hit is the
    // topmost surface. A node at height 100 is probed from 60100 to -1900.
    const FVector Start(Base.X + OffsetX, Base.Y + OffsetY, Base.Z + 60000.0);
    const FVector End(Start.X, Start.Y, Base.Z - 2000.0);
    FHitResult Hit;
    if (World->LineTraceSingleByChannel(Hit, Start, End, ECC_Camera, Params) && Hit.bBlockingHit)
    {
        OutHeights.push_back(Hit.ImpactPoint.Z);
    }
}

int32 AVertigyroTrafficSystemActor::ChoosePersonKindForTile(int32 TileX, int32 TileY)
{
    const auto Found = PedestrianNodeByTile.find(FIntPoint(TileX, TileY));
    // The map stores an index into PedestrianNodes, so it is checked against the list before use.
    if (Found != PedestrianNodeByTile.end() && Found->second >= 0 &&
        Found->second < static_cast<int32>(PedestrianNodes.size()))
    {
        const int32 Kind = ChoosePersonKindForSpawn(PedestrianNodes[Found->second].PeopleTileClass, TrafficLfsr);
        if (Kind != -1)
        {
            return Kind;
        }
    }
    // Reached when the tile has no usable pedestrian node or when its people class yields -1, so
    // the caller still gets a kind, drawn with a limit of 10.
    return RandomBelow(TrafficLfsr, 10);
}
