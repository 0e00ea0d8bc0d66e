/*
 * Sets up the city actor's components and materials and decides when the city is rebuilt.
 * Construction and the start of play can both lead to RebuildCity, which takes its input from the
 * paths and settings resolved here. Between rebuilds, Tick drives the flashing lights and smoke
 * from world time, and the setters adjust light and water without touching the geometry.
 * ClearCityObjects takes down the building models together with the records and indices that refer
 * to them.
 */
#include "City/Actor/UrbanexCityActor.h"

#include "City/Actor/Rebuild/CityWaterSection.h"
#include "City/Effects/VertigyroSmokeStacksComponent.h"
#include "City/Environment/CityWindowMaterial.h"
#include "City/Lights/VertigyroFlashingLightsComponent.h"
#include "City/Lights/VertigyroStreetLightsComponent.h"
#include "City/Model/Terrain/CityCornerHeights.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/AsciiWhitespace.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "World/World.h"

#include <cmath>
#include <string_view>

IMPLEMENT_CLASS(AUrbanexCityActor);

namespace
{
UMaterialInterface* FindCityMaterial(std::string_view AssetPath)
{
    return LoadObject<UMaterialInterface>(nullptr, AssetPath);
}

// Terrain and merged original meshes: walls and ground for everything that moves.
UProceduralMeshComponent* MakeSolidMeshComponent(AActor& Owner, std::string_view Name, USceneComponent* Parent)
{
    UProceduralMeshComponent* Component = Owner.CreateDefaultSubobject<UProceduralMeshComponent>(Name);
    Component->SetupAttachment(Parent);
    Component->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    Component->SetCollisionObjectType(ECC_WorldStatic);
    Component->SetCollisionResponseToAllChannels(ECR_Block);
    // Simple queries use the mesh triangles themselves, so collision follows the visible ground
    // and walls and needs no separate shapes.
    Component->bUseComplexAsSimpleCollision = true;
    Component->SetCanEverAffectNavigation(false);
    Component->SetCastShadow(false);
    return Component;
}

// Relative paths are taken from the project folder; either kind comes back absolute and normalised.
std::string MakeAbsoluteFromProject(std::string_view Path)
{
    if (FPaths::IsRelative(Path))
    {
        return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectDir(), Path));
    }
    return FPaths::ConvertRelativePathToFull(Path);
}
} // namespace

AUrbanexCityActor::AUrbanexCityActor()
{
    // Without ticking, the flashing lights and smoke would never be updated.
    PrimaryActorTick.bCanEverTick = true;

    SceneRoot = CreateDefaultSubobject<USceneComponent>("SceneRoot");
    RootComponent = SceneRoot;

    // Loaded before the components are made, because two of them take VertexColorMaterial for slot
    // 0 below. Any of these may be null if its asset fails to load, and the section builders check
    // for that.
    VertexColorMaterial = MakeCityWindowMaterial(FindCityMaterial(BuiltInAssetPaths::LitVertexColorMaterial), this);
    TexturedMaterial = FindCityMaterial(BuiltInAssetPaths::LitTextureMaterial);
    BlurDiscMaterial = FindCityMaterial(BuiltInAssetPaths::RotorDiscMaterial);
    SpriteCardMaterial = FindCityMaterial(BuiltInAssetPaths::SpriteTextureMaterial);
    WaterMaterial = FindCityMaterial(BuiltInAssetPaths::WaterMaterial);
    TerrainMaterial = FindCityMaterial(BuiltInAssetPaths::TerrainMaterial);

    TerrainMeshComponent = MakeSolidMeshComponent(*this, "TerrainMeshComponent", SceneRoot);
    OriginalMeshComponent = MakeSolidMeshComponent(*this, "OriginalMeshComponent", SceneRoot);
    OriginalMeshComponent->SetMaterial(0, VertexColorMaterial);
    RoadMarkingMeshComponent = CreateDefaultSubobject<UProceduralMeshComponent>("RoadMarkingMeshComponent");
    RoadMarkingMeshComponent->SetupAttachment(SceneRoot);
    // Markings are for the eye only: with collision they would stop traces and movement above the
    // ground they lie on.
    RoadMarkingMeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    RoadMarkingMeshComponent->SetCanEverAffectNavigation(false);
    RoadMarkingMeshComponent->SetCastShadow(false);
    RoadMarkingMeshComponent->SetMaterial(0, VertexColorMaterial);

    FlashingLightsComponent = CreateDefaultSubobject<UVertigyroFlashingLightsComponent>("FlashingLightsComponent");
    FlashingLightsComponent->SetupAttachment(SceneRoot);
    // 2000 cm is a reach of 20 m around each light.
    FlashingLightsComponent->PointLightAttenuationRadiusCm = 2000.0f;
    FlashingLightsComponent->PointLightIntensity = 20.0f;

    StreetLightsComponent = CreateDefaultSubobject<UVertigyroStreetLightsComponent>("StreetLightsComponent");
    StreetLightsComponent->SetupAttachment(SceneRoot);

    SmokeStacksComponent = CreateDefaultSubobject<UVertigyroSmokeStacksComponent>("SmokeStacksComponent");
    SmokeStacksComponent->SetupAttachment(SceneRoot);
}

void AUrbanexCityActor::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    if (bLoadOnConstruction)
    {
        RebuildCity();
    }
}

// Rebuilds at once when the session names a city or the actor is set to load at play. Otherwise it
// keeps what construction built, unless the instanced building models turn out to be damaged.
void AUrbanexCityActor::BeginPlay()
{
    Super::BeginPlay();
    // In the game the session always names the city, so every city start rebuilds here.
    if (!GetSessionCityFilePath().empty() || bLoadOnBeginPlay)
    {
        // The return matters, as the check below could otherwise start a second rebuild.
        RebuildCity();
        return;
    }
    // A city built in the construction step is kept while its building models are intact; one
    // built without instanced buildings is kept as it is, and an actor that never loaded stays empty.
    if (!bRenderOriginalMeshes || !bInstanceBuildingMeshes || LastLoadedCityName.empty())
    {
        return;
    }
    if (!HaveValidBuildingModels())
    {
        RebuildCity();
    }
}

void AUrbanexCityActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // World time stops while the game is paused, and the blinking and smoke with it.
    const double WorldTimeSeconds = World->GetTimeSeconds();
    // Components without lights or markers are skipped, so an empty city does no work here.
    if (FlashingLightsComponent && !FlashingLightsComponent->GetLights().empty())
    {
        FlashingLightsComponent->TickLights(WorldTimeSeconds);
    }
    if (SmokeStacksComponent && !SmokeStacksComponent->GetSmokeMarkers().empty())
    {
        SmokeStacksComponent->Update(WorldTimeSeconds);
    }
}

// One broken component condemns the whole set, since the answer decides on a full rebuild. An
// empty list counts as invalid too, so BeginPlay rebuilds a loaded city that should have instanced
// buildings but has none.
bool AUrbanexCityActor::HaveValidBuildingModels() const
{
    if (BuildingInstanceComponents.empty())
    {
        return false;
    }
    for (const UInstancedStaticMeshComponent* Component : BuildingInstanceComponents)
    {
        // An invalid component yields a null mesh, and the null test comes first below, so the
        // component is not dereferenced after failing IsValid.
        const UStaticMesh* Mesh = IsValid(Component) ? Component->GetStaticMesh() : nullptr;
        if (!Mesh || !Component->IsRegistered() || !Mesh->GetRenderData())
        {
            return false;
        }
    }
    return true;
}

// The session's path wins and is returned unchanged. The actor's own setting is trimmed and made
// absolute, and an empty result means that no city is named.
std::string AUrbanexCityActor::GetResolvedCityPath() const
{
    const std::string& SessionPath = GetSessionCityFilePath();
    if (!SessionPath.empty())
    {
        return SessionPath;
    }
    const std::string_view Trimmed = TrimAsciiWhitespace(CityFile.FilePath);
    // A blank setting must stay empty; joined to the project folder it would become the path of
    // that folder.
    return Trimmed.empty() ? std::string() : MakeAbsoluteFromProject(Trimmed);
}

std::string AUrbanexCityActor::GetResolvedOriginalGameRoot() const
{
    return ResolvePreferredOriginalGameRoot(OriginalGameRoot.Path);
}

float AUrbanexCityActor::GetEffectiveTerrainHeightScale() const
{
    // The original scale makes one level half a tile high: a TileSize of 400 gives 200, and
    // TerrainHeightScale is then ignored.
    return bUseOriginalTerrainHeightScale ? TileSize * 0.5f : TerrainHeightScale;
}

// A positive finite scale is stored as given; zero, negative, NaN and infinite values all become
// 0.
void AUrbanexCityActor::SetFlashingLightsIntensityScale(float Scale)
{
    if (FlashingLightsComponent)
    {
        // An infinite scale would make every point light infinitely bright.
        FlashingLightsComponent->PointLightIntensityScale = std::isfinite(Scale) && Scale > 0.0f ? Scale : 0.0f;
    }
}

void AUrbanexCityActor::SetWaterTextureFramesPerSecond(float FramesPerSecond)
{
    // The clamped rate is stored as well as sent to the live instances, so water materials made by
    // a later rebuild start with it.
    WaterTextureFramesPerSecond = ClampWaterTextureFramesPerSecond(FramesPerSecond);
    for (UMaterialInstanceDynamic* Instance : WaterTextureMaterials)
    {
        // The list may still hold instances that are no longer valid, and these are passed over.
        if (IsValid(Instance))
        {
            Instance->SetScalarParameterValue("WaterTextureFramesPerSecond", WaterTextureFramesPerSecond);
        }
    }
}

// Takes down the instanced buildings and the data describing them. Components go before the meshes
// they draw, so no component is left pointing at a mesh already being destroyed. It can be called
// on an empty city, where the loops do nothing and the counters are simply reset.
void AUrbanexCityActor::ClearCityObjects()
{
    for (UInstancedStaticMeshComponent* Component : BuildingInstanceComponents)
    {
        if (IsValid(Component))
        {
            Component->DestroyComponent();
        }
    }
    BuildingInstanceComponents.clear();
    // Nothing collects objects here: the models go with the city that made them.
    for (UStaticMesh* Mesh : BuildingModelMeshes)
    {
        if (IsValid(Mesh))
        {
            Mesh->ConditionalBeginDestroy();
        }
    }
    BuildingModelMeshes.clear();
    BuildingRecords.clear();
    BuildingTileMap.clear();
    BuildingInstanceOwners.clear();
    // This array is refilled rather than cleared, so that no index into the previous city's models
    // survives.
    RubbleModelIndices.fill(INDEX_NONE);
    LastBuildingModelCount = 0;
    LastBuildingInstanceCount = 0;
}

// Gives the height in whole units, without a world scale; GetTileSurfaceHeight starts from the
// same level but multiplies by a scale instead.
int32 AUrbanexCityActor::GetTileSurfaceLevelUnits(const FCityTile& Tile)
{
    return GetCityTileSurfaceLevel(Tile) * CityHeightUnitsPerLevel;
}

float AUrbanexCityActor::GetTileSurfaceHeight(const FCityTile& Tile, float HeightScale)
{
    // Level 3 at a scale of 200 gives 600.
    return static_cast<float>(GetCityTileSurfaceLevel(Tile)) * HeightScale;
}

std::vector<int16> AUrbanexCityActor::BuildCornerHeightGrid(const FCityFileData& City)
{
    return BuildCityCornerHeightGrid(City);
}
