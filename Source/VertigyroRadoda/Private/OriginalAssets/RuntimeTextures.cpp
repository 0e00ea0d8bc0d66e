/*
 * Creates the engine texture with its fixed art settings, then copies a decoded image into mip 0
 * and hands it to the renderer. The first step also works alone for callers that fill the pixels
 * themselves.
 */
#include "OriginalAssets/RuntimeTextures.h"

#include "Render/Texture/Texture2D.h"

#include <cstring>

UTexture2D* CreateTransientArtTexture(UObject* Outer, int32 Width, int32 Height, std::string_view BaseName)
{
    UTexture2D* const Texture =
        UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8, Outer ? BaseName : std::string_view(), Outer);
    if (!Texture || !Texture->GetPlatformData())
    {
        return nullptr;
    }
    Texture->NeverStream = true;
    Texture->SRGB = true;
    Texture->CompressionSettings = TC_VectorDisplacementmap;
    Texture->Filter = TF_Nearest;
    return Texture;
}

UTexture2D* CreateTransientTextureFromImage(UObject* Outer, const FQuorlImage& Image, std::string_view BaseName)
{
    // Multiplied in 64 bits: 65536 x 65536 would overflow 32 bits and could pass for a wrong pixel
    // count.
    if (Image.Width <= 0 || Image.Height <= 0 ||
        static_cast<int64>(Image.Pixels.size()) != static_cast<int64>(Image.Width) * Image.Height)
    {
        return nullptr;
    }
    UTexture2D* const Texture = CreateTransientArtTexture(Outer, Image.Width, Image.Height, BaseName);
    if (!Texture)
    {
        return nullptr;
    }
    FByteBulkData& Mip = Texture->GetPlatformData()->Mips[0].BulkData;
    void* const Destination = Mip.Lock(LOCK_READ_WRITE);
    if (!Destination)
    {
        // The texture already exists here, so it is destroyed before giving up.
        Texture->ConditionalBeginDestroy();
        return nullptr;
    }
    // FColor lies in memory as B, G, R, A: the texture's byte order exactly.
    std::memcpy(Destination, Image.Pixels.data(), Image.Pixels.size() * sizeof(FColor));
    // The mip is unlocked before UpdateResource, which builds the render resource from its
    // contents.
    Mip.Unlock();
    Texture->UpdateResource();
    return Texture;
}
