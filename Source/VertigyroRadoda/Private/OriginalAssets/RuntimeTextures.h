#pragma once

#include "OriginalData/Images/QuorlImage.h"

#include "Core/CoreTypes.h"

#include <string_view>

class UObject;
class UTexture2D;

// Where decoded original art becomes engine textures. Unlike the readers beside it this file
// makes engine objects; it is the one way an FQuorlImage reaches the renderer.

// Base names the callers give their runtime textures.
namespace RuntimeTextureNames
{
inline constexpr const char* People1 = "VertigyroPeople1";
inline constexpr const char* FigureHead = "VertigyroFigureHead";
inline constexpr const char* PlayerHead = "VertigyroPlayerHead";
inline constexpr const char* HangarSkin = "VertigyroHangarSkin";
inline constexpr const char* HangarArt = "VertigyroHangarArt";
inline constexpr const char* MapBuffer = "VertigyroMapBuffer";
} // namespace RuntimeTextureNames

// A zero-filled B8G8R8A8 texture with the settings below, for art filled in place through mip 0;
// null when the engine cannot make one of that size.
UTexture2D* CreateTransientArtTexture(UObject* Outer, int32 Width, int32 Height, std::string_view BaseName);

// A B8G8R8A8 texture holding the image's pixels row by row as stored: sRGB, nearest filtering,
// uncompressed (compression setting 5), never streamed. With an outer the texture lives inside it
// under a unique name made from BaseName; without one it keeps the engine's default transient
// name and belongs to nobody. Null for an empty image, one whose pixel count is not
// Width * Height, or one the engine cannot hold.
UTexture2D* CreateTransientTextureFromImage(UObject* Outer, const FQuorlImage& Image, std::string_view BaseName);
