#pragma once

#include "Slate/Styling/SlateBrush.h"

#include <memory>
#include <string>

class UTexture2D;

// A brush over a PNG file, decoded once into a texture the brush owns. A file that is missing,
// not regular, not a PNG or larger than 16384 a side gives the empty image (nothing drawn, no
// size) with one warning.
struct FSlateDynamicImageBrush : FSlateBrush
{
    // ImageSize zero or less: the image's own size.
    explicit FSlateDynamicImageBrush(const std::string& PngPath, const FVector2D& InImageSize = FVector2D::ZeroVector);
    ~FSlateDynamicImageBrush();
    FSlateDynamicImageBrush(const FSlateDynamicImageBrush&) = delete;
    FSlateDynamicImageBrush& operator=(const FSlateDynamicImageBrush&) = delete;

    bool IsLoaded() const { return Texture != nullptr; }
    UTexture2D* GetOwnedTexture() const { return Texture; }

private:
    UTexture2D* Texture = nullptr;
};
