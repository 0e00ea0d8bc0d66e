/*
 * Supplies the art for textured city faces, either as prebuilt atlas materials loaded by package
 * name or as textures made from images at run time. Page cutting feeds each cell through the same
 * step as a whole image, so both share the one number space of FCityTextureState. In that state
 * the number set decides whether a texture still has to be made, and the map hands it out by
 * number.
 */
#include "City/Actor/Rebuild/CityRuntimeTextures.h"

#include "Core/Strings/Printf.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "OriginalData/City/AtlasTile.h"
#include "OriginalData/Images/QuorlImage.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Texture/Texture2D.h"

#include <string>

UTexture2D* FCityTextureState::FindRuntimeTexture(int32 Number) const
{
    // find leaves the map as it is, whereas operator[] would add a null entry for an unknown
    // number.
    const auto Found = RuntimeTextures.find(Number);
    return Found != RuntimeTextures.end() ? Found->second : nullptr;
}

FCityAtlasMaterials LoadGeneratedCityAtlasMaterials()
{
    FCityAtlasMaterials Materials;
    // An index without a package gets no map entry, so the maps never hold null materials.
    for (int32 Index = 0; Index < CityAtlasMaterialCount; ++Index)
    {
        if (UMaterialInterface* const Page = LoadGeneratedCityAtlasMaterial(Printf("MI_CityPage_%d", Index)))
        {
            Materials.PageMaterials[Index] = Page;
        }
        if (UMaterialInterface* const Image = LoadGeneratedCityAtlasMaterial(Printf("MI_CityImage_%d", Index)))
        {
            Materials.ImageMaterials[Index] = Image;
        }
    }
    Materials.TerrainLow = LoadGeneratedCityAtlasMaterial("MI_TerrainLow");
    Materials.TerrainHigh = LoadGeneratedCityAtlasMaterial("MI_TerrainHigh");
    return Materials;
}

UMaterialInterface* LoadGeneratedCityAtlasMaterial(std::string_view Name)
{
    const std::string PackagePath = std::string(CityAtlasPackageFolder) + std::string(Name);
    // Prebuilt art is optional, so a missing package ends here with null before any load is tried.
    // For "MI_CityPage_3" the object path below ends in "MI_CityPage_3.MI_CityPage_3", package
    // first and then the object in it.
    if (!FPackageName::DoesPackageExist(PackagePath))
    {
        return nullptr;
    }
    return LoadObject<UMaterialInterface>(nullptr, PackagePath + "." + std::string(Name));
}

UTexture2D* CreateRuntimeTexture(const FQuorlImage& Image, UObject* Outer, int32 Number)
{
    // The one way an image becomes a texture; city textures also tile across their quads.
    UTexture2D* const Texture =
        CreateTransientTextureFromImage(Outer, Image, Outer ? Printf("VertigyroTexture_%d", Number) : std::string());
    if (!Texture)
    {
        return nullptr;
    }
    // Wrapping is set before UpdateResource so that the render resource is built with it.
    Texture->AddressX = TA_Wrap;
    Texture->AddressY = TA_Wrap;
    Texture->UpdateResource();
    return Texture;
}

bool MakeImageTexture(int32 Number, const FQuorlImage& Image, FCityTextureState& State)
{
    // The check comes before the image is touched, so a repeated number keeps its first texture
    // and counts as success.
    if (State.RuntimeTextureNumbers.contains(Number))
    {
        return true;
    }
    UTexture2D* const Texture = CreateRuntimeTexture(Image, State.TextureOuter, Number);
    if (!Texture)
    {
        return false;
    }
    if (State.TextureCache)
    {
        State.TextureCache->push_back(Texture);
    }
    // Map and set are filled together and only after success, so a failed number can be tried
    // again.
    State.RuntimeTextures[Number] = Texture;
    State.RuntimeTextureNumbers.insert(Number);
    return true;
}

int32 MakePageCellTextures(int32 Page, const FQuorlImage& Image, FCityTextureState& State)
{
    // The division comes first and drops a partial bottom row: with 32-texel tiles in 8 columns, a
    // height of 256 gives 64 cells and a height of 100 gives 24.
    const int32 CellCount = Image.Height / AtlasTileSize * AtlasTileColumns;
    int32 Made = 0;
    FQuorlImage Cell;
    std::string Error;
    for (int32 Index = 0; Index < CellCount; ++Index)
    {
        if (!ExtractAtlasTile(Image, Index, Cell, Error, AtlasTileSize, AtlasTileColumns))
        {
            continue;
        }
        // Page 2, cell 5 becomes 2 * 256 + 5 = 517; page 258 wraps to 2 and yields the same
        // number.
        const int32 Number = (Page & 0xFF) * CityTexturesPerPage + (Index & 0xFF);
        Made += MakeImageTexture(Number, Cell, State) ? 1 : 0;
    }
    return Made;
}

UMaterialInstanceDynamic* MakeTexturedMaterialInstance(UMaterialInterface* Parent, UTexture* Texture, UObject* Outer,
                                                       std::vector<UMaterialInstanceDynamic*>& KeptInstances)
{
    UMaterialInstanceDynamic* const Instance = Parent ? UMaterialInstanceDynamic::Create(Parent, Outer) : nullptr;
    if (Instance)
    {
        Instance->SetTextureParameterValue("Texture", Texture);
        KeptInstances.push_back(Instance);
    }
    return Instance;
}
