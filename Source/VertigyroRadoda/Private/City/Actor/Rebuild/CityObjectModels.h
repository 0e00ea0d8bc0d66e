#pragma once

#include "City/Mesh/CityObjectSections.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Misc/HashCombine.h"

#include <unordered_map>
#include <vector>

class AUrbanexCityActor;
class UMaterialInterface;
class UObject;
class UStaticMesh;
struct FCityTextureState;
struct FQuorlMeshLibrary;
struct FQuorlMeshObject;

// Instanced models of the city: every distinct building (main and companion object) and natural
// object becomes one runtime static mesh and one instanced component of the city actor, made once
// per rebuild and reused by every tile that shows it.

struct FCityBuildingModelKey
{
    int32 MainObjectId = -1;
    int32 CompanionObjectId = -1;
    // The code the main object was found by when it has no id, else -1.
    int32 BuildingCode = -1;

    bool operator==(const FCityBuildingModelKey&) const = default;
};

struct FCityBuildingModelKeyHash
{
    std::size_t operator()(const FCityBuildingModelKey& Key) const
    {
        return HashCombine(
            HashCombine(static_cast<uint32>(Key.MainObjectId), static_cast<uint32>(Key.CompanionObjectId)),
            static_cast<uint32>(Key.BuildingCode));
    }
};

// The material of each section key, resolved once per rebuild (null included).
class FCitySectionMaterialResolver
{
public:
    FCitySectionMaterialResolver(AUrbanexCityActor& InCity, const FCityTextureState& InTextures)
        : City(InCity), Textures(InTextures)
    {
    }

    // -1: vertex colours; the blur-disc, page and image keys: their materials; a texture number: a
    // new instance of the textured material showing it, when there is such a texture.
    UMaterialInterface* ResolveSectionMaterial(int32 Key);

private:
    AUrbanexCityActor& City;
    const FCityTextureState& Textures;
    std::unordered_map<int32, UMaterialInterface*> Resolved;
};

// The sections with at least one triangle, by ascending key, as one mesh owned by Outer. Sections
// without a material are left out; null when nothing is left.
UStaticMesh* BuildModelMesh(UObject* Outer, const FCitySectionMap& Sections, FCitySectionMaterialResolver& Resolver);

// What every model of one rebuild is made with.
struct FCityModelInputs
{
    AUrbanexCityActor& City;
    const FQuorlMeshLibrary& Library;
    const FCityObjectTextureKeys& TextureKeys;
    FCitySectionMaterialResolver& Resolver;
    float UnitsPerCentimeter = 2621.44f;
    float ObjectScale = 0.25f;
};

class FCityBuildingModelCache
{
public:
    explicit FCityBuildingModelCache(const FCityModelInputs& InInputs) : Inputs(InInputs) {}

    // The model index of the key, building it on first use; -1 (remembered) when no mesh could be
    // made. The companion is found by id in the library.
    int32 FindOrCreateBuildingModel(const FCityBuildingModelKey& Key, const FQuorlMeshObject& MainObject,
                                    const std::vector<FColor>* Palette);

    // By model index.
    std::vector<int32> ModelTriangleCounts;
    std::vector<int32> ModelTexturedTriangleCounts;

private:
    FCityModelInputs Inputs;
    std::unordered_map<FCityBuildingModelKey, int32, FCityBuildingModelKeyHash> Models;
};

class FCityNaturalModelCache
{
public:
    explicit FCityNaturalModelCache(const FCityModelInputs& InInputs) : Inputs(InInputs) {}

    // As the building models, for one object. bGameObjectType puts the component on the game's
    // own object channel, which the camera ignores.
    int32 FindOrCreateNaturalModel(int32 Key, const FQuorlMeshObject& Object, const std::vector<FColor>* Palette,
                                   bool bTwoSided, bool bCollision, bool bGameObjectType);

private:
    FCityModelInputs Inputs;
    std::unordered_map<int32, int32> Models;
};
