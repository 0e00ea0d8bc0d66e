/*
 * Feeds raw bytes to the PNG decoder and traps unless it returns either a texture whose sides and
 * first mip agree, or null with a reason.
 */
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/SlatePngImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    std::string Error;
    UTexture2D* const Texture = DecodePngToTexture({Data, Size}, nullptr, Error);
    if (Texture)
    {
        const FTexturePlatformData* const Platform = Texture->GetPlatformData();
        // A 2 by 3 texture must hold 2 * 3 * 4 = 24 bytes; widening before multiplying keeps large
        // sides from overflowing int32.
        if (!Platform || Texture->GetSizeX() < 1 || Texture->GetSizeX() > MaxSlateImageSide ||
            Texture->GetSizeY() < 1 || Texture->GetSizeY() > MaxSlateImageSide ||
            Platform->Mips[0].BulkData.GetBulkDataSize() !=
                static_cast<int64>(Texture->GetSizeX()) * Texture->GetSizeY() * 4)
        {
            __builtin_trap();
        }
        Texture->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
    else if (Error.empty())
    {
        __builtin_trap();
    }
    return 0;
}
