/*
 * Keeps a table of material definitions and registers one factory for each row. When a path is
 * loaded and no live material exists for it, the factory creates a UMaterial and fills in the
 * row's shader name, render state and parameters. The factories refer to the rows directly, so the
 * table has to stay in place for as long as they can be called.
 */
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/Material.h"

#include <vector>

// The materials the engine and the game load by path. Each is one built-in shading program with
// fixed state; its parameters and defaults are the contract between the code that sets them and
// the program that reads them. For the effect materials an "EmissiveNits" of 0 or less means the
// effect is not being driven and its texels are drawn unscaled.

namespace
{
// One row of the table. The defaults describe a lit, opaque, one-sided material without
// parameters, so a row names only what differs: DefaultMaterial gives just a path and a shader
// name. The field order matters, because designated initialisers must follow the order of
// declaration.
struct FBuiltInMaterial
{
    const char* Path = nullptr;
    const char* ShaderName = nullptr;
    EMaterialShadingModel ShadingModel = MSM_DefaultLit;
    EBlendMode BlendMode = BLEND_Opaque;
    bool bTwoSided = false;
    std::vector<FMaterialScalarParameter> Scalars = {};
    std::vector<FMaterialVectorParameter> Vectors = {};
    std::vector<const char*> Textures = {};
};

// Returns a reference to a static that lives until the program ends. Returned by value, the rows
// would be gone after the registering loop and the factories would refer to dead objects.
const std::vector<FBuiltInMaterial>& GetBuiltInMaterials()
{
    // The path tells the rows apart, not the shader name: three of them share "UnlitBlack", and
    // the moon disc and star field differ from the plain black one only in path and in the scalar
    // each carries.
    static const std::vector<FBuiltInMaterial> Materials = {
        {.Path = BuiltInAssetPaths::DefaultMaterial, .ShaderName = "DefaultLit"},
        {.Path = BuiltInAssetPaths::VertexColorMaterial, .ShaderName = "UnlitVertexColor", .ShadingModel = MSM_Unlit},
        {.Path = BuiltInAssetPaths::BlackUnlitMaterial, .ShaderName = "UnlitBlack", .ShadingModel = MSM_Unlit},
        {.Path = BuiltInAssetPaths::BasicShapeMaterial,
         .ShaderName = "LitColor",
         .Vectors = {{"Color", FLinearColor::White}}},
        // Read by the back ends' sky, never drawn as meshes.
        {.Path = BuiltInAssetPaths::MoonDiscMaterial,
         .ShaderName = "UnlitBlack",
         .ShadingModel = MSM_Unlit,
         .Scalars = {{"Brightness", 2000.0f}}},
        {.Path = BuiltInAssetPaths::StarFieldMaterial,
         .ShaderName = "UnlitBlack",
         .ShadingModel = MSM_Unlit,
         .Scalars = {{"MagnitudeOffset", 0.0f}}},

        {.Path = BuiltInAssetPaths::LitVertexColorMaterial,
         .ShaderName = "LitVertexColor",
         .Scalars = {{"Metallic", 0.0f}, {"EmissiveNits", 0.0f}, {"CityWindows", 0.0f}}},
        {.Path = BuiltInAssetPaths::LitTextureMaterial,
         .ShaderName = "LitTexture",
         .BlendMode = BLEND_Masked,
         .Scalars = {{"CityWindows", 0.0f}},
         .Textures = {"Texture"}},
        {.Path = BuiltInAssetPaths::RotorDiscMaterial,
         .ShaderName = "RotorDisc",
         .ShadingModel = MSM_Unlit,
         .BlendMode = BLEND_Translucent,
         .bTwoSided = true,
         .Scalars = {{"DiscOpacity", 0.1f}},
         .Vectors = {{"DiscColor", FLinearColor::Black}}},
        {.Path = BuiltInAssetPaths::SpriteTextureMaterial,
         .ShaderName = "SpriteTexture",
         .ShadingModel = MSM_Unlit,
         .BlendMode = BLEND_Masked,
         .bTwoSided = true,
         .Scalars = {{"EmissiveNits", 0.0f}},
         .Textures = {"Texture"}},
        {.Path = BuiltInAssetPaths::LitSpriteTextureMaterial,
         .ShaderName = "LitSpriteTexture",
         .BlendMode = BLEND_Masked,
         .bTwoSided = true,
         .Scalars = {{"CardNormalUpBias", 0.0f}},
         .Textures = {"Texture"}},
        {.Path = BuiltInAssetPaths::ParticleFXMaterial,
         .ShaderName = "ParticleFX",
         .ShadingModel = MSM_Unlit,
         .BlendMode = BLEND_Translucent,
         .bTwoSided = true,
         .Scalars = {{"EmissiveNits", 0.0f}},
         .Textures = {"Texture"}},
        {.Path = BuiltInAssetPaths::WaterMaterial,
         .ShaderName = "Water",
         .Scalars = {{"WaveAmplitude", 28.0f},
                     {"WaveLength", 1100.0f},
                     {"WaveSpeed", 1.1f},
                     {"WaterTextureFramesPerSecond", 4.0f}},
         .Textures = {"Texture"}},
        // The defaults are the city actor's own defaults for the noise octaves.
        {.Path = BuiltInAssetPaths::TerrainMaterial,
         .ShaderName = "Terrain",
         .Scalars = {{"NoiseAmpFine", 12.0f},
                     {"NoiseScaleFine", 350.0f},
                     {"NoiseAmpMed", 45.0f},
                     {"NoiseScaleMed", 1000.0f},
                     {"NoiseAmpLarge", 150.0f},
                     {"NoiseScaleLarge", 3000.0f},
                     {"NoiseAmpXLarge", 400.0f},
                     {"NoiseScaleXLarge", 8000.0f}},
         .Textures = {"Texture"}},
    };
    return Materials;
}
} // namespace

void RegisterBuiltInMaterials(FAssetRegistry& Registry)
{
    // The order of the rows has no effect while their paths differ; of two rows with the same
    // path, the later would win.
    for (const FBuiltInMaterial& Definition : GetBuiltInMaterials())
    {
        // Capturing the loop's reference binds to the row itself, so it stays valid after the
        // loop. If Definition were a copy made for each pass, the capture would dangle.
        Registry.RegisterAsset(Definition.Path, UMaterial::StaticClass(),
                               [&Definition](UObject* Package, std::string_view ObjectName) -> UObject*
                               {
                                   UMaterial* const Material = NewObject<UMaterial>(Package, ObjectName);
                                   if (!Material)
                                   {
                                       return nullptr;
                                   }
                                   // Everything is set before the material is returned, because
                                   // later loads get this same object without running the factory
                                   // again.
                                   Material->ShaderName = Definition.ShaderName;
                                   Material->ShadingModel = Definition.ShadingModel;
                                   Material->BlendMode = Definition.BlendMode;
                                   Material->TwoSided = Definition.bTwoSided;
                                   // The row is const, so values changed on a material do not
                                   // reach the table. A material destroyed and loaded again starts
                                   // from the same defaults, such as a WaveAmplitude of 28.
                                   Material->ScalarParameters = Definition.Scalars;
                                   Material->VectorParameters = Definition.Vectors;
                                   for (const char* const TextureName : Definition.Textures)
                                   {
                                       // The table gives textures a name but no default, so each
                                       // parameter is declared with a null texture and is present
                                       // before one is assigned.
                                       Material->TextureParameters.push_back({TextureName, nullptr});
                                   }
                                   return Material;
                               });
    }
}
