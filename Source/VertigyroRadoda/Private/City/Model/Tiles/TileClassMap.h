#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <vector>

struct FCityTile;

// The tile class map: one class byte per city tile (x + 128 y) for terrain texturing. Codes:
//   0        water with land among its eight neighbours (coastal), 5 open water;
//   10, 11   tiles of building codes 1..4, chosen by a position hash;
//   16 + m   band 0 (shore), 32 + m band 1, 48 + m band 2 (ordinary land), 64 + m band 3,
//   80 + m   band 4, 96 + m band 5, m being the mask of neighbours in the next lower band;
//   112..126 variants of maskless tiles: three each for bands 0, 1, 2, 3 and 5 (band 4 has none).
// A code below 10 is water everywhere. Mask bits: 1 = y - 1, 2 = x + 1, 4 = y + 1, 8 = x - 1.

inline constexpr uint8 TileClassCoastalWater = 0;
inline constexpr uint8 TileClassOpenWater = 5;
inline constexpr uint8 TileClassShore = 16;
inline constexpr uint8 TileClassBand1 = 32;
inline constexpr uint8 TileClassLand = 48;
inline constexpr uint8 TileClassBand3 = 64;
inline constexpr uint8 TileClassBand4 = 80;
inline constexpr uint8 TileClassBand5 = 96;

// The mask passes' bases, in the order they run.
inline constexpr uint8 TileClassMaskBases[] = {16, 32, 48, 64, 80, 96};

constexpr bool IsWaterTileClass(uint8 Code)
{
    return Code < 10;
}

// The code a class stands for: water 5, a variant its band's base, 10 and 11 themselves, any
// other code without its mask.
uint8 GetTileClassBaseCode(uint8 Code);

// 0 up to code 16, 5 from 96, else (code - 16) / 16; 10 and 11 are band 0.
int32 GetTileClassBand(uint8 Code);

// Whether a neighbour's code sets a mask bit in the pass for Base: water for 16, otherwise the
// codes of the band below (Base - 16 .. Base - 1).
bool IsTileClassMaskNeighbour(uint8 Base, uint8 NeighbourCode);

// Tiles and corner heights of a parsed city (128 x 128 tiles, 129 x 129 corners); empty when
// either has another size.
std::vector<uint8> BuildTileClassMap(std::span<const FCityTile> Tiles, std::span<const int16> CornerHeights);

// One mask pass over the city: every tile of code Base becomes Base + mask. A neighbour outside
// the city sets no bit, except in the pass for 64.
void ApplyTileClassNeighbourMask(std::vector<uint8>& ClassMap, uint8 Base);

// A maskless band code (16, 32, 48, 64 or 96) becomes one of its three variants on about half of
// the positions; every other code is returned as it is.
uint8 PickTileClassVariant(uint8 Code, int32 X, int32 Y);
