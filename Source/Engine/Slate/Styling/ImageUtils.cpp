/*
 * Imports a PNG as a texture by handing the work to LoadPngFileToTexture, and turns its error text
 * into a single logged warning for callers that only check for null.
 */
#include "Slate/Styling/ImageUtils.h"

#include "Core/Logging/LogMacros.h"
#include "Slate/Styling/SlatePngImage.h"

DEFINE_LOG_CATEGORY_STATIC(LogImageUtils, Log, All);

UTexture2D* FImageUtils::ImportFileAsTexture2D(const std::string& Filename, UObject* Outer)
{
    std::string Error;
    UTexture2D* const Texture = LoadPngFileToTexture(Filename, Outer, Error);
    if (!Texture)
    {
        UE_LOG(LogImageUtils, Warning, "Image not imported: %s", Error.c_str());
    }
    return Texture;
}
