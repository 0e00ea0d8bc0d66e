/*
 * Paints the 80 by 4 grid of selector cells into an image in memory and makes a texture of it. The
 * builder walks group, size and phase and hands each combination to DrawSelector, which places the
 * cell and takes its colours through GetColorGroupEntry. GetSelectorUV works out the same cell
 * positions on its own, so the two layouts must change together.
 */
#include "City/Effects/OriginalEffectSelectorAtlas.h"

#include "City/Effects/OriginalEffectSelectors.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "OriginalData/Images/QuorlImage.h"
#include "Render/Texture/Texture2D.h"

#include <string_view>

namespace
{
constexpr std::size_t PaletteSize = 256;

void DrawSelector(FQuorlImage& Atlas, std::span<const FColor> Palette, int32 Group, int32 Size, int32 Phase)
{
    const FEffectSelectorSize Shape = GetSelectorSize(Size);
    const std::string_view Pattern = GetSelectorPattern(Size);
    // Size 9 at phase 7 is column 79, so its cell spans texels 2765 to 2799, the last ones of the
    // atlas.
    const int32 Left = (Size * EffectSelectorPhaseCount + Phase) * EffectSelectorCellSide;
    const int32 Top = Group * EffectSelectorCellSide;
    for (int32 Row = 0; Row < Shape.Height; ++Row)
    {
        for (int32 Column = 0; Column < Shape.Width; ++Column)
        {
            const char Cell = Pattern[static_cast<std::size_t>(Row * Shape.Width + Column)];
            if (Cell < '0' || Cell > '9')
            {
                continue;
            }
            // The phase rotates the colours: digit 5 at phase 6 asks for position 11, which wraps
            // to 3 and gives palette index 123 in group 0.
            const uint8 Index = GetColorGroupEntry(Group, (Cell - '0') + Phase);
            Atlas.Pixels[static_cast<std::size_t>((Top + Row) * Atlas.Width + Left + Column)] = Palette[Index];
        }
    }
}
} // namespace

UTexture2D* BuildOriginalEffectSelectorAtlas(UObject* Outer, std::span<const FColor> Palette)
{
    // Group entries are bytes, so 256 colours keep the lookup in DrawSelector in range.
    if (Palette.size() < PaletteSize)
    {
        return nullptr;
    }
    FQuorlImage Atlas;
    Atlas.Width = OriginalEffectSelectorAtlasWidth;
    Atlas.Height = OriginalEffectSelectorAtlasHeight;
    Atlas.Pixels.assign(static_cast<std::size_t>(Atlas.Width * Atlas.Height), FColor(0, 0, 0, 0));
    for (int32 Group = 0; Group < EffectColorGroupCount; ++Group)
    {
        for (int32 Size = 0; Size < EffectSelectorSizeCount; ++Size)
        {
            for (int32 Phase = 0; Phase < EffectSelectorPhaseCount; ++Phase)
            {
                DrawSelector(Atlas, Palette, Group, Size, Phase);
            }
        }
    }
    UTexture2D* const Texture = CreateTransientTextureFromImage(Outer, Atlas, OriginalEffectSelectorAtlasName);
    if (!Texture)
    {
        return nullptr;
    }
    Texture->AddressX = TA_Clamp;
    Texture->AddressY = TA_Clamp;
    Texture->UpdateResource();
    return Texture;
}
