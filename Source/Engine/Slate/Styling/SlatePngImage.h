#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <string>

class UTexture2D;
class UObject;

// Largest side a UI image may have.
inline constexpr int32 MaxSlateImageSide = 16384;

// Decodes PNG bytes into a new B8G8R8A8 texture (sRGB, clamped). Null with the reason for bytes
// that are not a PNG, a side above MaxSlateImageSide or a decoder failure.
UTexture2D* DecodePngToTexture(std::span<const uint8> Bytes, UObject* Outer, std::string& OutError);
// Reads a regular file and decodes it; null with a reason quoting the path.
UTexture2D* LoadPngFileToTexture(const std::string& Path, UObject* Outer, std::string& OutError);
