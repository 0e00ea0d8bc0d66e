/*
 * Gives effect tests a palette whose colours can be traced back to their index, and a choice of
 * two materials.
 */
#pragma once

#include "Core/Math/Color.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Materials/MaterialInterface.h"

#include <vector>

// A palette whose entry i is (i, 255 - i, i / 2, 200): every index is recognisable.
inline std::vector<FColor> MakeIndexPalette(int32 Count = 256)
{
    std::vector<FColor> Palette;
    // Entry 200 is (200, 55, 100, 200). Red equals the index up to 256 entries; beyond that the
    // byte wraps.
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Palette.emplace_back(static_cast<uint8>(Index), static_cast<uint8>(255 - Index), static_cast<uint8>(Index / 2),
                             200);
    }
    return Palette;
}

inline UMaterialInterface* LoadEffectTestMaterial(bool bSecond = false)
{
    return LoadObject<UMaterialInterface>(
        nullptr, bSecond ? "/Game/Materials/M_VertigyroLitVertexColor.M_VertigyroLitVertexColor"
                         : "/Game/Materials/M_VertigyroParticleFX.M_VertigyroParticleFX");
}
