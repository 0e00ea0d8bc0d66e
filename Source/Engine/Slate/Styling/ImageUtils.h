#pragma once

#include <string>

class UObject;
class UTexture2D;

// Image files turned into textures, as the engine's image utilities offer them.
class FImageUtils
{
public:
    // A B8G8R8A8 texture (sRGB, clamped) from a PNG file, inside Outer when one is given. Null,
    // with one warning quoting the path, for a file that is missing, not a PNG, too large or
    // does not decode.
    static UTexture2D* ImportFileAsTexture2D(const std::string& Filename, UObject* Outer = nullptr);
};
