/*
 * Turns one terrain mesh buffer into a section of the city's terrain component and gives that
 * section its material. Geometry goes in first, then ChooseTerrainMaterial picks from the detail
 * noise, prebuilt, runtime-textured and vertex-colour materials in that order. Instances made on
 * the way are owned by the city actor and listed in its OriginalTextureMaterials.
 */
#include "City/Actor/Rebuild/CityTerrainSection.h"

#include "City/Actor/Rebuild/CityRuntimeTextures.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Mesh/CityMeshBuffer.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <utility>

namespace
{
// A terrain instance with the city's noise octaves and this texture, kept alive by the city.
UMaterialInstanceDynamic* MakeDetailNoiseMaterial(AUrbanexCityActor& City, UTexture* Texture)
{
    UMaterialInstanceDynamic* const Instance = UMaterialInstanceDynamic::Create(City.TerrainMaterial, &City);
    if (!Instance)
    {
        return nullptr;
    }
    Instance->SetTextureParameterValue("Texture", Texture);
    // The strings must match the scalar parameter names in the terrain material; each octave has
    // an amplitude and a scale.
    const std::pair<const char*, float> Scalars[] = {
        {"NoiseAmpFine", City.TerrainNoiseAmpFine},     {"NoiseScaleFine", City.TerrainNoiseScaleFine},
        {"NoiseAmpMed", City.TerrainNoiseAmpMed},       {"NoiseScaleMed", City.TerrainNoiseScaleMed},
        {"NoiseAmpLarge", City.TerrainNoiseAmpLarge},   {"NoiseScaleLarge", City.TerrainNoiseScaleLarge},
        {"NoiseAmpXLarge", City.TerrainNoiseAmpXLarge}, {"NoiseScaleXLarge", City.TerrainNoiseScaleXLarge},
    };
    for (const auto& [Name, Value] : Scalars)
    {
        Instance->SetScalarParameterValue(Name, Value);
    }
    City.OriginalTextureMaterials.push_back(Instance);
    return Instance;
}

UMaterialInterface* ChooseTerrainMaterial(AUrbanexCityActor& City, UMaterialInterface* PrebuiltMaterial,
                                          UTexture* RuntimeTexture)
{
    // Detail noise outranks even a prebuilt material, but it needs a texture. Without one from
    // either source the choice falls through to the plain materials below.
    if (City.bEnableTerrainDetailNoise && City.TerrainMaterial)
    {
        UTexture* Texture = RuntimeTexture;
        if (!Texture && PrebuiltMaterial)
        {
            // The runtime texture wins; the prebuilt material only lends its texture when there is
            // none, and Texture stays null if it has no such parameter.
            PrebuiltMaterial->GetTextureParameterValue("Texture", Texture);
        }
        if (Texture)
        {
            return MakeDetailNoiseMaterial(City, Texture);
        }
    }
    if (PrebuiltMaterial)
    {
        return PrebuiltMaterial;
    }
    if (RuntimeTexture && City.TexturedMaterial)
    {
        return MakeTexturedMaterialInstance(City.TexturedMaterial, RuntimeTexture, &City,
                                            City.OriginalTextureMaterials);
    }
    return City.VertexColorMaterial;
}
} // namespace

void CreateTerrainSection(int32& SectionCounter, AUrbanexCityActor& City, const FCityMeshBuffer& Buffer,
                          UMaterialInterface* PrebuiltMaterial, UTexture* RuntimeTexture)
{
    // Leaving before the counter moves keeps section indices free of gaps when a buffer is empty.
    if (Buffer.Positions.empty() || !City.TerrainMeshComponent)
    {
        return;
    }
    // The section takes the old value: a counter of 2 creates section 2 and leaves 3 for the next
    // caller.
    const int32 Section = SectionCounter++;
    CreateProceduralMeshSection(City.TerrainMeshComponent, Section, Buffer.Positions, Buffer.Triangles, Buffer.Normals,
                                Buffer.UV0, Buffer.Colors, Buffer.Tangents, City.bEnableTerrainCollision, false);
    if (UMaterialInterface* const Material = ChooseTerrainMaterial(City, PrebuiltMaterial, RuntimeTexture))
    {
        City.TerrainMeshComponent->SetMaterial(Section, Material);
    }
}
