#pragma once

#include "Render/Texture/BulkData.h"
#include "Render/Texture/PixelFormat.h"
#include "Render/Texture/Texture.h"

#include <string_view>
#include <vector>

struct FTexture2DMipMap
{
    int32 SizeX = 0;
    int32 SizeY = 0;
    FByteBulkData BulkData;
};

// The pixel data of a texture: its size, format and mip levels (transient textures have one).
struct FTexturePlatformData
{
    int32 SizeX = 0;
    int32 SizeY = 0;
    EPixelFormat PixelFormat = PF_Unknown;
    std::vector<FTexture2DMipMap> Mips;
};

// A 2-D texture whose pixels live in memory. Runtime art is made with CreateTransient and filled
// through mip 0: lock it for writing, copy rows top first, unlock, then UpdateResource.
class UTexture2D : public UTexture
{
    DECLARE_CLASS(UTexture2D, UTexture)

    // Largest side a transient texture may have; the OpenGL back end guarantees this size.
    static constexpr int32 MaxTransientSize = 16384;

    // A texture with one zero-filled mip. Null for a side that is not 1..MaxTransientSize or a
    // format without a known pixel size. Name empty: a unique name from the class ("Texture2D_N");
    // otherwise a unique name made from it. Outer null: owned by nobody, the caller destroys it.
    static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8,
                                       std::string_view InName = {}, UObject* InOuter = nullptr);

    FTexturePlatformData* GetPlatformData() { return PlatformData.Mips.empty() ? nullptr : &PlatformData; }
    const FTexturePlatformData* GetPlatformData() const { return PlatformData.Mips.empty() ? nullptr : &PlatformData; }
    int32 GetSizeX() const { return PlatformData.SizeX; }
    int32 GetSizeY() const { return PlatformData.SizeY; }
    EPixelFormat GetPixelFormat() const { return PlatformData.PixelFormat; }

    TextureAddress AddressX = TA_Wrap;
    TextureAddress AddressY = TA_Wrap;

protected:
    // Textures fed at run time (media) write it directly.
    FTexturePlatformData PlatformData;
};
