/*
 * Draws an SVG into a texture at the size the brush is given, and asks for the texture's
 * destruction with the brush. Unlike the PNG brush it has no fallback to the file's own size.
 */
#include "Slate/Styling/SlateVectorImageBrush.h"

#include "Core/Logging/LogMacros.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/SlateSvgImage.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogSlateVectorImages, Log, All);

FSlateVectorImageBrush::FSlateVectorImageBrush(const std::string& SvgPath, const FVector2D& InImageSize)
{
    std::string Error;
    // A size outside what the rasteriser draws becomes 0, which it refuses with the reason.
    const auto Pixels = [](double Side)
    { return Side >= 1.0 && Side <= MaxSlateSvgSide ? static_cast<int32>(std::lround(Side)) : 0; };
    // Sides are rounded to whole pixels, so 24.5 draws 25 wide; 0.5, 5000 and NaN all become 0.
    Texture = LoadSvgFileToTexture(SvgPath, Pixels(InImageSize.X), Pixels(InImageSize.Y), nullptr, Error);
    if (!Texture)
    {
        UE_LOG(LogSlateVectorImages, Warning, "UI image not loaded: %s", Error.c_str());
        DrawAs = ESlateBrushDrawType::NoDrawType;
        ImageSize = FVector2D::ZeroVector;
        return;
    }
    SetResourceObject(Texture);
    // Keeps the exact size asked for, which may differ by a fraction from the texture's.
    ImageSize = InImageSize;
}

FSlateVectorImageBrush::~FSlateVectorImageBrush()
{
    if (Texture)
    {
        Texture->ConditionalBeginDestroy();
    }
}
