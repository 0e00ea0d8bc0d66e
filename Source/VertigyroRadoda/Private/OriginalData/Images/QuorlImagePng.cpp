/*
 * Hands the image to FPngWriter unconverted, since its pixels are already B, G, R, A.
 */
#include "OriginalData/Images/QuorlImagePng.h"

#include "Core/Image/PngWriter.h"

bool WriteQuorlImageToPng(const FQuorlImage& Image, const std::string& Path, std::string* OutError)
{
    return FPngWriter::WriteBgra8(Path, Image.Width, Image.Height, Image.Pixels, OutError);
}
