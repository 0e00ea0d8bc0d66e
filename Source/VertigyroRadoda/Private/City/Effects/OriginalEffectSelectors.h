#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"

#include <string_view>

// The original game's selectors: tiny dotted sprites in ten sizes, each drawn in one of eight
// colour phases of one of four colour groups of the 256-colour palette. Shared by every effect
// renderer of the city (particle pools, fire cards, smoke stacks).

inline constexpr int32 EffectSelectorSizeCount = 10;
inline constexpr int32 EffectSelectorPhaseCount = 8;
inline constexpr int32 EffectColorGroupCount = 4;
// Every selector sits in a cell of the atlas this many texels on a side (the largest selector).
inline constexpr int32 EffectSelectorCellSide = 35;

struct FEffectSelectorSize
{
    uint8 Width = 0;
    uint8 Height = 0;
    // How far the process-wide phase counter moves when a selector of this size is drawn.
    uint8 PhaseStep = 0;
};

// The row of the size index clamped to 0..9.
FEffectSelectorSize GetSelectorSize(int32 SizeIndex);

// The pattern of the size index clamped to 0..9: Width x Height characters, rows from the top; a
// digit is a dot of that colour digit, '.' (or '/') is transparent.
std::string_view GetSelectorPattern(int32 SizeIndex);

// The colour phase 0..7 of the next selector of that size; advances the process-wide counter,
// which every renderer shares and nothing resets or saves.
int32 NextSelectorPhase(int32 SizeIndex);
// The counter as it stands, and a way to set it: to pin it (benchmarks and tests that need a fixed
// phase), or to move it on past selectors kept from an earlier frame as drawing them would.
int32 GetSelectorPhaseCounter();
void SetSelectorPhaseCounter(int32 Counter);

// 0..3: the colour group a burst kind draws in (kinds of 12 and above use group 3).
int32 GetEffectColorGroup(uint8 BurstKind);
// The palette index at position Phase & 7 of the kind's colour group.
uint8 GetEffectColorIndex(uint8 BurstKind, int32 Phase);
// The palette index at position Position & 7 of colour group Group (clamped to 0..3).
uint8 GetColorGroupEntry(int32 Group, int32 Position);

// The atlas coordinate of texel (OffsetX, OffsetY) inside the cell of the kind's colour group,
// the phase and the clamped size; the factors are single-precision 1/2800 and 1/140.
FVector2D GetSelectorUV(uint8 BurstKind, int32 Phase, int32 SizeIndex, int32 OffsetX, int32 OffsetY);
