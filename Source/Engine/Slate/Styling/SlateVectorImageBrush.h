#pragma once

#include "Slate/Styling/SlateBrush.h"

#include <string>

class UTexture2D;

// A brush over an SVG file, drawn once at its image size into a texture the brush owns. A file that
// is missing, damaged or not an SVG gives the empty image (nothing drawn, no size) with one warning.
struct FSlateVectorImageBrush : FSlateBrush
{
    FSlateVectorImageBrush(const std::string& SvgPath, const FVector2D& InImageSize);
    ~FSlateVectorImageBrush();
    FSlateVectorImageBrush(const FSlateVectorImageBrush&) = delete;
    FSlateVectorImageBrush& operator=(const FSlateVectorImageBrush&) = delete;

    bool IsLoaded() const { return Texture != nullptr; }
    UTexture2D* GetOwnedTexture() const { return Texture; }

private:
    UTexture2D* Texture = nullptr;
};
