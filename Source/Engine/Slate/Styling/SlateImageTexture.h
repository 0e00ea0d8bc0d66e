#pragma once

#include "Core/CoreTypes.h"

class UObject;
class UTexture2D;

// A new UI texture (B8G8R8A8, sRGB, clamped) from Width x Height straight-alpha RGBA pixels; null when
// no texture could be made.
UTexture2D* MakeSlateImageTexture(int32 Width, int32 Height, const uint8* RgbaPixels, UObject* Outer);
