/*
 * Turns mesh objects into instanced components on the city actor, one per distinct model key. An
 * object's geometry is sorted into sections by material key, the resolver finds a material for
 * each key, and the sections that have one become a runtime static mesh with a component of its
 * own. Both caches return the component's index in a list on the city, and callers place instances
 * through that index. Failures are cached as INDEX_NONE, so a model that cannot be built is tried
 * once. Building models are set up for instance removal, natural ones as static scenery.
 */
#include "City/Actor/Rebuild/CityObjectModels.h"

#include "City/Actor/Rebuild/CityRuntimeTextures.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Objects/CityRuntimeStaticMesh.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Texture/Texture2D.h"

namespace
{
// Keeps the part of a page or image key that serves as the index into the atlas material maps.
constexpr int32 KeyLowByte = 0xFF;

// The game's own object channel for natural objects.
constexpr ECollisionChannel NaturalObjectChannel = ECC_GameTraceChannel1;

// The model's component: the mesh with a material per slot, attached to the city's root.
UInstancedStaticMeshComponent* MakeModelComponent(AUrbanexCityActor& City, UStaticMesh& Mesh)
{
    UInstancedStaticMeshComponent* const Component = NewObject<UInstancedStaticMeshComponent>(&City);
    if (!Component)
    {
        return nullptr;
    }
    // The mesh is set before the materials, since the slots filled below are the mesh's own.
    Component->SetStaticMesh(&Mesh);
    const std::vector<FStaticMaterial>& Materials = Mesh.GetStaticMaterials();
    for (int32 Slot = 0; Slot < static_cast<int32>(Materials.size()); ++Slot)
    {
        Component->SetMaterial(Slot, Mesh.GetMaterial(Slot));
    }
    Component->AttachToComponent(City.SceneRoot, FAttachmentTransformRules::KeepRelativeTransform);
    // Scenery raises no overlap events, as static meshes do not by default; blocking is unchanged.
    // Thousands of instances would otherwise be tested against their neighbours at every model.
    Component->SetGenerateOverlapEvents(false);
    return Component;
}

// Models are made at the origin with their lines drawn and nothing skipped.
FCityObjectAppendSettings MakeModelAppendSettings(const FCityModelInputs& Inputs, bool bTwoSided)
{
    FCityObjectAppendSettings Settings;
    Settings.UnitsPerCentimeter = Inputs.UnitsPerCentimeter;
    Settings.ObjectScale = Inputs.ObjectScale;
    Settings.bTwoSided = bTwoSided;
    Settings.FallbackColor = Inputs.City.OriginalTexturedFaceFallbackColor;
    Settings.bDrawLines = true;
    return Settings;
}

ECollisionEnabled::Type CollisionFor(bool bEnabled)
{
    return bEnabled ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision;
}
} // namespace

// Resolves each key once and shares the answer between models. The tests run in order, so a key
// that fits several takes the first match, and the runtime texture lookup is reached only by keys
// that fit none of the special kinds.
UMaterialInterface* FCitySectionMaterialResolver::ResolveSectionMaterial(int32 Key)
{
    if (const auto Found = Resolved.find(Key); Found != Resolved.end())
    {
        return Found->second;
    }
    UMaterialInterface* Material = nullptr;
    const FCityAtlasMaterials& Atlas = Textures.AtlasMaterials;
    // Looks up the low byte alone and gives null when the atlas has no such entry: a key ending in
    // 0x12 asks for material 18.
    auto FindIn = [Key](const std::map<int32, UMaterialInterface*>& Materials) -> UMaterialInterface*
    {
        const auto Found = Materials.find(Key & KeyLowByte);
        return Found != Materials.end() ? Found->second : nullptr;
    };
    if (Key == VertexColorSectionKey)
    {
        Material = City.VertexColorMaterial;
    }
    else if (Key & BlurDiscSectionKey)
    {
        Material = City.BlurDiscMaterial;
    }
    else if (Key & PageSectionKeyBit)
    {
        Material = FindIn(Atlas.PageMaterials);
    }
    else if (Key & ImageSectionKeyBit)
    {
        Material = FindIn(Atlas.ImageMaterials);
    }
    else if (UTexture2D* const Texture = Textures.FindRuntimeTexture(Key); Texture && City.TexturedMaterial)
    {
        // Reached only when both the texture and the parent material exist; otherwise the material
        // stays null and BuildModelMesh drops the section.
        Material = MakeTexturedMaterialInstance(City.TexturedMaterial, Texture, &City, City.OriginalTextureMaterials);
    }
    // Null is stored too, so a key without a material is not searched again, and a material that
    // becomes available later is not picked up by this resolver.
    Resolved.emplace(Key, Material);
    return Material;
}

// Returns null when no section survives, which both caches treat as a failed model.
UStaticMesh* BuildModelMesh(UObject* Outer, const FCitySectionMap& Sections, FCitySectionMaterialResolver& Resolver)
{
    std::vector<FCityModelSection> Kept;
    for (const auto& [Key, Buffer] : Sections)
    {
        // Fewer than three indices cannot form a triangle.
        if (Buffer.Positions.empty() || Buffer.Triangles.size() <= 2)
        {
            continue;
        }
        // Geometry without a material is left out of the mesh rather than drawn with a substitute,
        // so a model can be built with some of its faces absent.
        if (UMaterialInterface* const Material = Resolver.ResolveSectionMaterial(Key))
        {
            Kept.push_back({Buffer, Material});
        }
    }
    return Kept.empty() ? nullptr : BuildRuntimeStaticMesh(Outer, Kept, true);
}

// The result indexes the city's building lists and is what AddBuildingInstance expects as its
// model. A hit returns before the object and palette are looked at, so equal keys must stand for
// the same object and palette.
int32 FCityBuildingModelCache::FindOrCreateBuildingModel(const FCityBuildingModelKey& Key,
                                                         const FQuorlMeshObject& MainObject,
                                                         const std::vector<FColor>* Palette)
{
    if (const auto Found = Models.find(Key); Found != Models.end())
    {
        return Found->second;
    }
    AUrbanexCityActor& City = Inputs.City;
    const FCityObjectAppendSettings Settings = MakeModelAppendSettings(Inputs, City.bRenderOriginalMeshBackfaces);
    FCitySectionMap Sections;
    int32 Textured = 0;
    // Geometry is built around the origin because each instance brings its own translation.
    const FVector Origin(0.0, 0.0, 0.0);
    int32 Triangles =
        AppendObjectToSections(MainObject, Palette, Origin, Settings, Inputs.TextureKeys, Sections, Textured);
    // The companion goes into the same sections as the main object, so one instance draws both and
    // demolition removes them together. A value of -1 means there is none, and one the library
    // does not find leaves the main object to be built alone.
    if (Key.CompanionObjectId != -1)
    {
        const std::vector<FColor>* CompanionPalette = nullptr;
        if (const FQuorlMeshObject* const Companion =
                Inputs.Library.FindObjectByGeoId(Key.CompanionObjectId, CompanionPalette))
        {
            Triangles += AppendObjectToSections(*Companion, CompanionPalette, Origin, Settings, Inputs.TextureKeys,
                                                Sections, Textured);
        }
    }
    UStaticMesh* const Mesh = BuildModelMesh(&City, Sections, Inputs.Resolver);
    UInstancedStaticMeshComponent* const Component = Mesh ? MakeModelComponent(City, *Mesh) : nullptr;
    if (!Component)
    {
        // AddBuildingInstance rejects this negative index, so a building without a usable model
        // gets no instance.
        Models.emplace(Key, INDEX_NONE);
        return INDEX_NONE;
    }
    Component->SetCollisionEnabled(CollisionFor(City.bEnableOriginalMeshCollision));
    Component->SetCollisionObjectType(ECC_WorldStatic);
    Component->SetCollisionResponseToAllChannels(ECR_Block);
    Component->SetCanEverAffectNavigation(false);
    Component->SetCastShadow(true);
    // Instances come and go as buildings are demolished and rubble is placed, so the component is
    // not static.
    Component->SetMobility(EComponentMobility::Movable);
    // Demolition relies on removal moving only the last instance.
    Component->bSupportRemoveAtSwap = true;
    // Registration comes after the settings above, so the component enters the world with its
    // final collision, shadow and mobility.
    Component->RegisterComponent();

    // Taken before the pushes, so it is the new component's position. The city's three lists and
    // the two triangle counts grow together and must stay the same length, as one index serves
    // them all; failed models add to none of them.
    const int32 Index = static_cast<int32>(City.BuildingInstanceComponents.size());
    City.BuildingInstanceComponents.push_back(Component);
    City.BuildingModelMeshes.push_back(Mesh);
    // Starts empty like the component's instances. AddBuildingInstance and RemoveBuildingInstance
    // then keep the two in step.
    City.BuildingInstanceOwners.emplace_back();
    ModelTriangleCounts.push_back(Triangles);
    ModelTexturedTriangleCounts.push_back(Textured);
    Models.emplace(Key, Index);
    return Index;
}

// The first call for a key fixes its sidedness, collision and channel, since a later hit ignores
// those arguments. Callers that need a different setup for the same object must use a different
// key.
int32 FCityNaturalModelCache::FindOrCreateNaturalModel(int32 Key, const FQuorlMeshObject& Object,
                                                       const std::vector<FColor>* Palette, bool bTwoSided,
                                                       bool bCollision, bool bGameObjectType)
{
    if (const auto Found = Models.find(Key); Found != Models.end())
    {
        return Found->second;
    }
    AUrbanexCityActor& City = Inputs.City;
    const FCityObjectAppendSettings Settings = MakeModelAppendSettings(Inputs, bTwoSided);
    FCitySectionMap Sections;
    int32 Textured = 0;
    AppendObjectToSections(Object, Palette, FVector(0.0, 0.0, 0.0), Settings, Inputs.TextureKeys, Sections, Textured);
    UStaticMesh* const Mesh = BuildModelMesh(&City, Sections, Inputs.Resolver);
    UInstancedStaticMeshComponent* const Component = Mesh ? MakeModelComponent(City, *Mesh) : nullptr;
    if (!Component)
    {
        Models.emplace(Key, INDEX_NONE);
        return INDEX_NONE;
    }
    Component->SetCollisionEnabled(CollisionFor(bCollision));
    // Blocking everything comes first because it overwrites all responses; placed after the camera
    // exception below, it would undo it.
    Component->SetCollisionResponseToAllChannels(ECR_Block);
    if (bGameObjectType)
    {
        Component->SetCollisionObjectType(NaturalObjectChannel);
        // Camera traces pass through these objects, while the other channels are still blocked.
        Component->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    }
    else
    {
        Component->SetCollisionObjectType(ECC_WorldStatic);
    }
    Component->SetCanEverAffectNavigation(false);
    Component->SetCastShadow(City.bNaturalObjectsCastShadow);
    Component->SetAffectDistanceFieldLighting(City.bNaturalObjectsAffectDistanceFieldLighting);
    Component->SetVisibleInRayTracing(City.bNaturalObjectsVisibleInRayTracing);
    // Unlike building models, these get no owner list and no swap on removal, so the demolition
    // code cannot be used on them.
    Component->SetMobility(EComponentMobility::Static);
    Component->RegisterComponent();

    // This index belongs to the natural object list and must not be passed to the building
    // functions, which would read it as a different model.
    const int32 Index = static_cast<int32>(City.NaturalObjectInstanceComponents.size());
    City.NaturalObjectInstanceComponents.push_back(Component);
    City.NaturalObjectModelMeshes.push_back(Mesh);
    Models.emplace(Key, Index);
    return Index;
}
