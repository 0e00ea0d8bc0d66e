/*
 * Loads a PNG into a texture when the brush is built and asks for that texture's destruction when
 * the brush goes. The base brush sees it only through a weak reference.
 */
#include "Slate/Styling/SlateDynamicImageBrush.h"

#include "Core/Logging/LogMacros.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/SlatePngImage.h"

DEFINE_LOG_CATEGORY_STATIC(LogSlateImages, Log, All);

FSlateDynamicImageBrush::FSlateDynamicImageBrush(const std::string& PngPath, const FVector2D& InImageSize)
{
    std::string Error;
    Texture = LoadPngFileToTexture(PngPath, nullptr, Error);
    if (!Texture)
    {
        UE_LOG(LogSlateImages, Warning, "UI image not loaded: %s", Error.c_str());
        DrawAs = ESlateBrushDrawType::NoDrawType;
        ImageSize = FVector2D::ZeroVector;
        return;
    }
    SetResourceObject(Texture);
    // Both sides must be positive to override the file's size: (64, 0) on a 128 x 32 image gives
    // 128 x 32, not a mix.
    ImageSize =
        InImageSize.X > 0.0 && InImageSize.Y > 0.0 ? InImageSize : FVector2D(Texture->GetSizeX(), Texture->GetSizeY());
}

FSlateDynamicImageBrush::~FSlateDynamicImageBrush()
{
    if (Texture)
    {
        Texture->ConditionalBeginDestroy();
    }
}
