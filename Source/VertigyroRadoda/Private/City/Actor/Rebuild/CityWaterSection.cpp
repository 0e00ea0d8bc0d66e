/*
 * Builds the water surface as a section of the terrain component and chooses its material. Shore
 * weights are first written into the vertex colours, then the section gets its material and
 * geometry. Water instances made here are also listed in WaterTextureMaterials, through which the
 * actor can change the frame rate later without a rebuild.
 */
#include "City/Actor/Rebuild/CityWaterSection.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Mesh/CityTerrainMesh.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <algorithm>
#include <cmath>

float ClampWaterTextureFramesPerSecond(float FramesPerSecond)
{
    // std::clamp would pass NaN through, so it is caught first. Infinity also gives the default
    // and not the maximum, while -5 becomes 0 and 500 becomes 120.
    if (!std::isfinite(FramesPerSecond))
    {
        return DefaultWaterTextureFramesPerSecond;
    }
    return std::clamp(FramesPerSecond, 0.0f, MaxWaterTextureFramesPerSecond);
}

namespace
{
UMaterialInterface* ChooseWaterMaterial(AUrbanexCityActor& City, UMaterialInterface* PrebuiltTerrainLow,
                                        UTexture* LowTerrainTexture)
{
    UTexture* Texture = nullptr;
    if (PrebuiltTerrainLow)
    {
        PrebuiltTerrainLow->GetTextureParameterValue("Texture", Texture);
    }
    // Here the prebuilt texture comes first and the runtime one is the substitute, the reverse of
    // the terrain's choice.
    if (!Texture)
    {
        Texture = LowTerrainTexture;
    }
    if (City.WaterMaterial && Texture)
    {
        if (UMaterialInstanceDynamic* const Instance = UMaterialInstanceDynamic::Create(City.WaterMaterial, &City))
        {
            // An amplitude of 0 stills the waves, but the texture frames keep their own rate.
            Instance->SetTextureParameterValue("Texture", Texture);
            Instance->SetScalarParameterValue("WaveAmplitude",
                                              City.bAnimateWaterSurface ? City.WaterWaveAmplitude : 0.0f);
            Instance->SetScalarParameterValue("WaveLength", City.WaterWaveLength);
            Instance->SetScalarParameterValue("WaveSpeed", City.WaterWaveSpeed);
            Instance->SetScalarParameterValue("WaterTextureFramesPerSecond", City.WaterTextureFramesPerSecond);
            City.OriginalTextureMaterials.push_back(Instance);
            City.WaterTextureMaterials.push_back(Instance);
            return Instance;
        }
    }
    // Reached without a water material or texture, and also when the instance could not be
    // created.
    return PrebuiltTerrainLow ? PrebuiltTerrainLow : City.VertexColorMaterial;
}
} // namespace

void CreateWaterSection(int32& SectionCounter, AUrbanexCityActor& City, FCityWaterSectionBuffer& Water,
                        UMaterialInterface* PrebuiltTerrainLow, UTexture* LowTerrainTexture)
{
    FCityMeshBuffer& Mesh = Water.Mesh;
    if (Mesh.Positions.empty() || !City.TerrainMeshComponent)
    {
        return;
    }
    // The material reads the shore factor from the vertex colour to fade the waves near land.
    const std::size_t Count = std::min(Mesh.Colors.size(), Water.ShoreWeights.size());
    // Only indices present in both arrays are written, so neither is overrun; colours beyond the
    // shorter length stay as they were.
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        // A weight of 0.25 becomes the colour (0.25, 0.25, 0.25, 1).
        const float Weight = Water.ShoreWeights[Index];
        Mesh.Colors[Index] = FLinearColor(Weight, Weight, Weight, 1.0f);
    }
    // Taken after the empty check, so skipped water uses up no section index.
    const int32 Section = SectionCounter++;
    UMaterialInterface* const Material = ChooseWaterMaterial(City, PrebuiltTerrainLow, LowTerrainTexture);
    if (Material)
    {
        City.TerrainMeshComponent->SetMaterial(Section, Material);
    }
    CreateProceduralMeshSection(City.TerrainMeshComponent, Section, Mesh.Positions, Mesh.Triangles, Mesh.Normals,
                                Mesh.UV0, Mesh.Colors, Mesh.Tangents, City.bEnableTerrainCollision, false);
}
