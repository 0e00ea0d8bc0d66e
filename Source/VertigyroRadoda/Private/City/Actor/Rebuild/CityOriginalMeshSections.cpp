// The merged original-mesh sections become the original mesh component's sections: vertex colours
// first as section 0, then every other key in ascending order with its own material.
#include "City/Actor/Rebuild/CityRebuildContext.h"
#include "City/Actor/Rebuild/CityRuntimeTextures.h"
#include "City/Actor/UrbanexCityActor.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"

namespace
{
// Turns the merged buffers in the rebuild context into sections of one procedural mesh component,
// letting each key choose its material. The vertex-colour key takes the city's shared material;
// other keys are tested for the blur-disc, page and image bits, and what is left is a texture
// number. The power-line wires must already be in the buffers.
constexpr int32 KeyLowByte = 0xFF;

UMaterialInterface* FindAtlasMaterial(const std::map<int32, UMaterialInterface*>& Materials, int32 Key)
{
    const auto Found = Materials.find(Key & KeyLowByte);
    return Found != Materials.end() ? Found->second : nullptr;
}

// Each texture-number section gets an instance of its own, not shared with the models.
UMaterialInterface* MaterialForMergedSection(AUrbanexCityActor& City, const FCityTextureState& Textures, int32 Key)
{
    // The vertex-colour key, -1, has every bit set and would match here, so the caller deals with
    // it first.
    if (Key & BlurDiscSectionKey)
    {
        return City.BlurDiscMaterial;
    }
    if (Key & PageSectionKeyBit)
    {
        return FindAtlasMaterial(Textures.AtlasMaterials.PageMaterials, Key);
    }
    if (Key & ImageSectionKeyBit)
    {
        return FindAtlasMaterial(Textures.AtlasMaterials.ImageMaterials, Key);
    }
    UTexture2D* const Texture = Textures.FindRuntimeTexture(Key);
    return Texture && City.TexturedMaterial
               ? MakeTexturedMaterialInstance(City.TexturedMaterial, Texture, &City, City.OriginalTextureMaterials)
               : nullptr;
}
} // namespace

void CreateOriginalMeshSections(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    UProceduralMeshComponent* const Component = City.OriginalMeshComponent;
    if (!Component)
    {
        return;
    }
    int32 NextSection = 0;
    for (const auto& [Key, Buffer] : Context.OriginalMeshSections)
    {
        if (Buffer.Positions.empty())
        {
            continue;
        }
        UMaterialInterface* const Material = Key == VertexColorSectionKey
                                                 ? City.VertexColorMaterial
                                                 : MaterialForMergedSection(City, Context.Textures, Key);
        // Vertex colours are still drawn without a material, but a keyed section is dropped.
        if (Key != VertexColorSectionKey && !Material)
        {
            continue;
        }
        // The number is taken after both skips, so sections have no gaps: with keys -1, 3 and 5
        // and no material for 3, key 5 becomes section 1.
        const int32 Section = NextSection++;
        CreateSectionFromBuffer(Component, Section, Buffer, City.bEnableOriginalMeshCollision);
        if (Material)
        {
            Component->SetMaterial(Section, Material);
        }
    }
}
