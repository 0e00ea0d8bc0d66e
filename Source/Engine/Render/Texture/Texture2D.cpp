/*
 * Builds in-memory textures: the arguments are checked first, so a refused request creates no
 * object, and the platform data and its single mip are then given the same size.
 */
#include "Render/Texture/Texture2D.h"

IMPLEMENT_CLASS(UTexture2D);

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, std::string_view InName,
                                        UObject* InOuter)
{
    const int32 PixelBytes = GetPixelFormatBytes(InFormat);
    if (InSizeX < 1 || InSizeY < 1 || InSizeX > MaxTransientSize || InSizeY > MaxTransientSize || PixelBytes == 0)
    {
        return nullptr;
    }
    const std::string Name = MakeUniqueObjectName(InOuter, StaticClass(), InName);
    UTexture2D* const Texture = NewObject<UTexture2D>(InOuter, Name, RF_Transient);
    if (!Texture)
    {
        return nullptr;
    }
    FTexturePlatformData& Data = Texture->PlatformData;
    Data.SizeX = InSizeX;
    Data.SizeY = InSizeY;
    Data.PixelFormat = InFormat;
    FTexture2DMipMap& Mip = Data.Mips.emplace_back();
    Mip.SizeX = InSizeX;
    Mip.SizeY = InSizeY;
    // Widened before multiplying: 16384 x 16384 at 16 bytes a pixel is 4294967296 bytes, more than
    // int32 holds.
    Mip.BulkData.Allocate(static_cast<int64>(InSizeX) * InSizeY * PixelBytes);
    return Texture;
}
