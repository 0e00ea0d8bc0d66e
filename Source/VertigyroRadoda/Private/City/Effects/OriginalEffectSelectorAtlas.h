#pragma once

#include "Core/Math/Color.h"

#include <span>

class UObject;
class UTexture2D;

inline constexpr const char* OriginalEffectSelectorAtlasName = "OriginalEffectSelectors";
// 80 columns (size x 8 + phase) by 4 rows (colour groups) of 35 x 35 texel cells.
inline constexpr int32 OriginalEffectSelectorAtlasWidth = 2800;
inline constexpr int32 OriginalEffectSelectorAtlasHeight = 140;

// Every selector in every colour phase and group, drawn from the top-left texel of its cell over
// transparent black, palette colours copied as they are (alpha included): a B8G8R8A8 texture with
// nearest filtering, clamped both ways. With an outer it is named uniquely from
// "OriginalEffectSelectors" inside it. Null when the palette has fewer than 256 colours or the
// texture cannot be made.
UTexture2D* BuildOriginalEffectSelectorAtlas(UObject* Outer, std::span<const FColor> Palette);
