/*
 * Copies decoded pixels into the first mip of a transient texture, swapping red and blue on the
 * way, then sets its sampling and creates its render resource. RgbaPixels must hold Width x Height
 * x 4 tightly packed bytes and can be freed after the call.
 */
#include "Slate/Styling/SlateImageTexture.h"

#include "Render/Texture/Texture2D.h"

#include <cstddef>

UTexture2D* MakeSlateImageTexture(int32 Width, int32 Height, const uint8* RgbaPixels, UObject* Outer)
{
    UTexture2D* const Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8, {}, Outer);
    if (!Texture)
    {
        return nullptr;
    }
    FTexture2DMipMap& Mip = Texture->GetPlatformData()->Mips[0];
    uint8* const Destination = static_cast<uint8*>(Mip.BulkData.Lock(LOCK_READ_WRITE));
    // Both sides are widened before multiplying, so the product is not computed in int32.
    const std::size_t Count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        // RGBA in, BGRA out.
        Destination[Index * 4 + 0] = RgbaPixels[Index * 4 + 2];
        Destination[Index * 4 + 1] = RgbaPixels[Index * 4 + 1];
        Destination[Index * 4 + 2] = RgbaPixels[Index * 4 + 0];
        Destination[Index * 4 + 3] = RgbaPixels[Index * 4 + 3];
    }
    Mip.BulkData.Unlock();
    // Set before UpdateResource, which builds the render resource from these settings.
    Texture->AddressX = TA_Clamp;
    Texture->AddressY = TA_Clamp;
    Texture->SRGB = true;
    Texture->UpdateResource();
    return Texture;
}
