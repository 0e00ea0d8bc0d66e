#pragma once

#include "Core/Math/Color.h"

#include <span>

struct FVertigyroMapCanvas;
class UObject;
class UTexture2D;

// Shows the map canvas: each pixel becomes its palette colour in a transient 124 x 98 BGRA texture
// (uncompressed, nearest filtering) named uniquely from "VertigyroMapBuffer" within Outer. Texture
// null, or one of another size, makes one; otherwise the given texture is refilled in place.
// Returns the texture written, or Texture untouched when the canvas does not hold exactly 12152
// pixels or the palette has fewer than 256 colours; null when no texture could be made.
UTexture2D* UploadMapTexture(UObject* Outer, UTexture2D* Texture, const FVertigyroMapCanvas& Canvas,
                             std::span<const FColor> Palette);
