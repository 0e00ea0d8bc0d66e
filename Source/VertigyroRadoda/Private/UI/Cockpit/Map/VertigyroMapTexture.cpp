/*
 * Expands the canvas's palette indices into colours, written texel by texel into the texture's top
 * mip while that mip is locked. The size checks come first, so a bad canvas or palette leaves an
 * existing texture as it was. A texture that cannot take the map is then replaced, and the update
 * at the end makes the new texels visible.
 */
#include "UI/Cockpit/Map/VertigyroMapTexture.h"

#include "OriginalAssets/RuntimeTextures.h"
#include "Render/Texture/Texture2D.h"
#include "UI/Cockpit/Map/VertigyroMapModel.h"

namespace
{
constexpr std::size_t PaletteColorCount = 256;

bool HoldsTheMap(UTexture2D* Texture)
{
    const FTexturePlatformData* const Data = Texture ? Texture->GetPlatformData() : nullptr;
    return Data && Data->PixelFormat == PF_B8G8R8A8 && Data->Mips[0].SizeX == VertigyroMap::CanvasWidth &&
           Data->Mips[0].SizeY == VertigyroMap::CanvasHeight;
}
} // namespace

UTexture2D* UploadMapTexture(UObject* Outer, UTexture2D* Texture, const FVertigyroMapCanvas& Canvas,
                             std::span<const FColor> Palette)
{
    // The copy loop has no bounds check of its own and relies on this exact pixel count.
    if (Canvas.Pixels.size() != static_cast<std::size_t>(VertigyroMap::CanvasPixelCount) ||
        Palette.size() < PaletteColorCount)
    {
        return Texture;
    }
    if (!HoldsTheMap(Texture))
    {
        Texture = CreateTransientArtTexture(Outer, VertigyroMap::CanvasWidth, VertigyroMap::CanvasHeight,
                                            RuntimeTextureNames::MapBuffer);
        if (!Texture)
        {
            return nullptr;
        }
    }
    FByteBulkData& Mip = Texture->GetPlatformData()->Mips[0].BulkData;
    // FColor lies in memory as B, G, R, A: the texture's byte order exactly.
    FColor* const Texels = static_cast<FColor*>(Mip.Lock(LOCK_READ_WRITE));
    if (!Texels)
    {
        return Texture;
    }
    for (std::size_t Index = 0; Index < Canvas.Pixels.size(); ++Index)
    {
        Texels[Index] = Palette[Canvas.Pixels[Index]];
    }
    // The mip must be unlocked first, because UpdateResource rebuilds the render resource from its
    // data.
    Mip.Unlock();
    Texture->UpdateResource();
    return Texture;
}
