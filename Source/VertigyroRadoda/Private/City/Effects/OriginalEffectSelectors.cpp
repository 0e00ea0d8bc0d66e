/*
 * Holds the dot patterns, sizes and colour tables of the selectors and answers lookups into them,
 * clamping or masking indices so that odd input still lands in a table. A burst kind picks a
 * colour group, and a phase picks a position in that group. The atlas builder reads patterns and
 * group entries to paint its cells, while GetSelectorUV finds the matching cell from the same
 * indices. The only state that changes is one phase counter, which NextSelectorPhase reads and
 * then advances.
 */
#include "City/Effects/OriginalEffectSelectors.h"

#include <algorithm>
#include <array>

namespace
{
// Width, height and phase step by size index. Width and height must match the pattern of the same
// index, because the atlas builder reads the string at Row * Width + Column.
constexpr std::array<FEffectSelectorSize, EffectSelectorSizeCount> SelectorSizes = {{
    {1, 1, 1},
    {3, 3, 2},
    {5, 5, 3},
    {7, 7, 4},
    {9, 9, 5},
    {11, 11, 7},
    {13, 13, 8},
    {15, 15, 11},
    {35, 35, 24},
    {19, 19, 13},
}};

// Dots stand on even rows and columns only. Size 8, the large selector, is not square-filled:
// its top rows hold dots in the left half, its bottom rows in the right half.
constexpr std::string_view SelectorPatterns[EffectSelectorSizeCount] = {
    // size 0, 1 x 1
    "0",
    // size 1, 3 x 3
    "0.0"
    "..."
    "1.1",
    // size 2, 5 x 5
    "0.0.0"
    "....."
    "0.1.1"
    "....."
    "1.2.2",
    // size 3, 7 x 7
    "0.0.0.0"
    "......."
    "1.1.1.1"
    "......."
    "1.2.2.2"
    "......."
    "2.2.3.3",
    // size 4, 9 x 9
    "0.0.0.0.1"
    "........."
    "1.1.1.1.2"
    "........."
    "2.2.2.3.3"
    "........."
    "3.3.4.4.4"
    "........."
    "4.4.4.4.4",
    // size 5, 11 x 11
    "0.0.1.1.1.1"
    "..........."
    "2.2.2.2.2.2"
    "..........."
    "3.3.3.3.3.3"
    "..........."
    "4.4.4.4.4.4"
    "..........."
    "5.5.5.5.5.5"
    "..........."
    "6.6.6.6.6.6",
    // size 6, 13 x 13
    "0.0.0.0.0.1.1"
    "............."
    "1.1.1.1.1.1.1"
    "............."
    "2.2.2.2.3.3.3"
    "............."
    "3.3.3.3.3.3.4"
    "............."
    "4.4.5.5.5.5.5"
    "............."
    "5.5.6.6.6.6.6"
    "............."
    "6.6.7.7.7.7.7",
    // size 7, 15 x 15
    "0.0.1.1.1.1.1.1"
    "..............."
    "1.2.2.3.3.3.3.4"
    "..............."
    "4.4.4.4.4.4.4.4"
    "..............."
    "5.5.5.5.5.5.6.6"
    "..............."
    "6.6.6.6.6.7.7.7"
    "..............."
    "7.7.7.0.0.0.0.0"
    "..............."
    "0.1.1.2.2.2.2.2"
    "..............."
    "2.2.2.2.2.2.2.2",
    // size 8, 35 x 35
    "0.0.0.0.0.0.1.1.1.................."
    "..................................."
    "1.1.1.1.2.3.3.3.3.................."
    "..................................."
    "3.3.3.3.3.3.4.4.4.................."
    "..................................."
    "4.4.4.4.4.4.5.5.5.................."
    "..................................."
    "5.5.5.5.5.5.5.5.5.................."
    "..................................."
    "5.6.6.6.6.6.6.7.7.................."
    "..................................."
    "7.7.7.7.7.0.0.0.0.................."
    "..................................."
    "0.0.0.0.0.0.1.1.1.................."
    "..................................."
    "1.1.1.1.2.2.2.2.3.3.3.3.3.3.3.3.3.4"
    "..................................."
    "................4.4.4.4.5.5.5.5.5.5"
    "..................................."
    "................6.6.6.6.6.6.7.7.7.7"
    "..................................."
    "................7.7.7.7.0.0.0.0.0.0"
    "..................................."
    "................0.0.0.0.0.0.0.0.0.1"
    "..................................."
    "................1.1.1.1.1.1.1.2.2.2"
    "..................................."
    "................2.2.3.3.3.4.4.4.4.4"
    "..................................."
    "................4.4.4.5.5.5.5.5.5.5"
    "..................................."
    "................5.5.5.5.6.6.6.6.6.6"
    "..................................."
    "................6.7.7.7.7.7.7.7.7.7",
    // size 9, 19 x 19
    "0.0.0.0.0.0.0.0.0.1"
    "..................."
    "1.1.1.1.2.2.2.2.2.2"
    "..................."
    "3.3.3.3.3.3.4.4.4.4"
    "..................."
    "4.4.4.4.5.5.5.5.5.5"
    "..................."
    "5.5.5.5.5.5.5.5.5.6"
    "..................."
    "6.6.6.6.6.6.6.7.7.7"
    "..................."
    "7.7.0.0.0.1.1.1.1.1"
    "..................."
    "1.1.1.2.2.2.2.2.2.2"
    "..................."
    "2.2.2.2.3.3.3.3.3.3"
    "..................."
    "3.4.4.4.4.4.4.4.4.4",
};

// A row has one palette index per phase, which is why a position can be wrapped with & 7. Indices
// may repeat: group 1 gives 58 at five of its eight positions.
constexpr uint8 ColorGroups[EffectColorGroupCount][EffectSelectorPhaseCount] = {
    {19, 23, 115, 123, 100, 29, 31, 127},
    {58, 58, 59, 58, 60, 58, 57, 58},
    {49, 49, 48, 49, 51, 49, 50, 49},
    {148, 168, 150, 170, 154, 172, 146, 171},
};

// Burst kind (low seven bits) to colour group; kinds 12 and above use group 3.
constexpr uint8 KindColorGroups[12] = {3, 1, 0, 3, 1, 0, 2, 2, 1, 1, 0, 1};

// Single precision on purpose: the texture coordinates are the original's 1/2800 and 1/140.
constexpr float AtlasUPerTexel = 0.00035714285f;
constexpr float AtlasVPerTexel = 0.007142857f;

// Index -3 becomes 0 and 12 becomes 9, so the size and pattern tables are not read out of bounds.
int32 ClampSizeIndex(int32 SizeIndex)
{
    return std::clamp(SizeIndex, 0, EffectSelectorSizeCount - 1);
}

// Keeps the full running sum of the steps; just its low three bits choose a phase.
int32 SelectorPhaseCounter = 0;
} // namespace

FEffectSelectorSize GetSelectorSize(int32 SizeIndex)
{
    return SelectorSizes[ClampSizeIndex(SizeIndex)];
}

std::string_view GetSelectorPattern(int32 SizeIndex)
{
    return SelectorPatterns[ClampSizeIndex(SizeIndex)];
}

int32 NextSelectorPhase(int32 SizeIndex)
{
    // The phase is taken before the step: with the counter at 6, size 7 returns 6 and moves the
    // counter by 11 to 17, so the next call returns 1. The mask gives 0 to 7 for a negative
    // counter too.
    const int32 Phase = SelectorPhaseCounter & 7;
    // Wraps like the original's 32-bit counter.
    SelectorPhaseCounter =
        static_cast<int32>(static_cast<uint32>(SelectorPhaseCounter) + GetSelectorSize(SizeIndex).PhaseStep);
    return Phase;
}

int32 GetSelectorPhaseCounter()
{
    return SelectorPhaseCounter;
}

void SetSelectorPhaseCounter(int32 Counter)
{
    SelectorPhaseCounter = Counter;
}

int32 GetEffectColorGroup(uint8 BurstKind)
{
    // The top bit is dropped before the lookup, so 0x86 reads as kind 6 and yields group 2.
    const uint8 Kind = BurstKind & 0x7F;
    return Kind < 12 ? KindColorGroups[Kind] : 3;
}

uint8 GetColorGroupEntry(int32 Group, int32 Position)
{
    // Position 9 wraps to 1 and group 5 is clamped to 3, which together give palette index 168.
    return ColorGroups[std::clamp(Group, 0, EffectColorGroupCount - 1)][Position & 7];
}

uint8 GetEffectColorIndex(uint8 BurstKind, int32 Phase)
{
    return GetColorGroupEntry(GetEffectColorGroup(BurstKind), Phase);
}

FVector2D GetSelectorUV(uint8 BurstKind, int32 Phase, int32 SizeIndex, int32 OffsetX, int32 OffsetY)
{
    // The phase fills the low three bits and the size the bits above, which equals size * 8 +
    // phase, the column order the atlas is painted in. Size 3 at phase 2 is column 26.
    const int32 Column = (Phase & 7) | (ClampSizeIndex(SizeIndex) << 3);
    const int32 Group = GetEffectColorGroup(BurstKind);
    // Offsets are not clamped, so a caller that goes past the 35 texels of a cell reaches its
    // neighbour. Column 26 with OffsetX 4 is texel 914, a U of about 0.3264; group 1 with OffsetY
    // 0 gives a V of 0.25.
    const float U = static_cast<float>(Column * EffectSelectorCellSide + OffsetX) * AtlasUPerTexel;
    const float V = static_cast<float>(Group * EffectSelectorCellSide + OffsetY) * AtlasVPerTexel;
    return FVector2D(static_cast<double>(U), static_cast<double>(V));
}
