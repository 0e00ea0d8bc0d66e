/*
 * Turns a burst kind, a seed and a view depth into a scatter of atlas cards. Depth becomes a 16.16
 * fall-off, which scales the kind's factors into a card count, spread and size range.
 * ForEachBurstSelector draws the cards from these, and each becomes a quad in the section. Colour
 * phases come from a counter shared by all bursts, so the order in which bursts are emitted
 * affects their colours.
 */
#include "City/Effects/OriginalEffectBursts.h"

#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/OriginalEffectSelectors.h"
#include "Render/Mesh/ProcMeshSection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Twice 0.16 original units per cm in 16.16: the doubled value is rounded, then halved.
constexpr float DoubledOriginalUnitsPerCm = 20971.52f;
// 1424.0 original units (8900 cm) in 16.16: where effects vanish.
constexpr int64 FalloffReach = 93323264;

// Values at full fall-off, 65536; SizeTop is the largest size, inclusive.
struct FBurstFactors
{
    uint8 SizeBase = 0;
    uint8 SizeTop = 0;
    uint8 Count = 0;
};

constexpr FBurstFactors BurstFactors[12] = {
    {2, 7, 15}, {8, 9, 20}, {8, 9, 20}, {2, 3, 12}, {2, 5, 10}, {1, 3, 12},
    {2, 5, 10}, {8, 9, 20}, {2, 5, 10}, {8, 9, 20}, {3, 6, 15}, {3, 6, 15},
};

int32 ScaleByFalloff(int32 Falloff, uint8 Factor)
{
    // Rounds down: half fall-off, 32768, turns a factor of 15 into 7. Falloff must not be
    // negative, since the cast would make it huge.
    return static_cast<int32>((static_cast<uint64>(Falloff) * Factor) >> 16);
}

// Every corner pair of the atlas, worked out once: cards look them up every frame. The corners
// depend on a kind's colour group alone; every kind (12 stands for those above) fills its group's.
using FGroupSelectorUVs = std::array<std::array<FEffectSelectorUVs, EffectSelectorSizeCount>, EffectSelectorPhaseCount>;
const std::array<FGroupSelectorUVs, EffectColorGroupCount> SelectorUVTable = []
{
    std::array<FGroupSelectorUVs, EffectColorGroupCount> Corners;
    // Kinds of the same group write the same entries again, which is harmless.
    for (uint8 Kind = 0; Kind <= 12; ++Kind)
    {
        const int32 Group = GetEffectColorGroup(Kind);
        for (int32 Phase = 0; Phase < EffectSelectorPhaseCount; ++Phase)
        {
            for (int32 Size = 0; Size < EffectSelectorSizeCount; ++Size)
            {
                const FEffectSelectorSize SelectorSize = GetSelectorSize(Size);
                Corners[Group][Phase][Size] = {
                    GetSelectorUV(Kind, Phase, Size, 0, 0),
                    GetSelectorUV(Kind, Phase, Size, SelectorSize.Width, SelectorSize.Height)};
            }
        }
    }
    return Corners;
}();
} // namespace

int32 NextEffectRandom(uint32& State)
{
    // The state wraps at 32 bits and bits 16 to 30 are returned: a state of 0 becomes 2531011 and
    // yields 38.
    State = State * 214013u + 2531011u;
    return static_cast<int32>((State >> 16) & 0x7FFF);
}

int32 GetEffectDistanceFalloff(float DepthCm)
{
    if (!std::isfinite(DepthCm))
    {
        return 0;
    }
    const float Doubled = std::nearbyint(DepthCm * DoubledOriginalUnitsPerCm + 0.5f);
    // Saturated: anything past the int32 range lies far beyond the reach.
    if (Doubled >= 2147483648.0f)
    {
        return 0;
    }
    // Negative depths, behind the eye, are raised to 0 and so get the full 65536.
    const int32 Units = Doubled < -2147483648.0f ? MIN_int32 : (static_cast<int32>(Doubled) >> 1);
    const int64 Depth = std::max(Units, 0);
    if (Depth >= FalloffReach)
    {
        return 0;
    }
    // The product needs 64 bits. At 4450 cm, half the reach, Depth is 46661632 and the result
    // 32768.
    return static_cast<int32>(((FalloffReach - Depth) * 65536) / FalloffReach);
}

FEffectBurstShape GetEffectBurstShape(uint8 BurstKind, int32 Falloff)
{
    const uint8 Kind = BurstKind & 0x7F;
    if (Falloff <= 0 || Kind >= 12)
    {
        return {};
    }
    const FBurstFactors& Factors = BurstFactors[Kind];
    FEffectBurstShape Shape;
    // Kind 0 at fall-off 32768 gets 7 cards, offsets from -14 to 13 and sizes 1 to 3.
    Shape.Count = std::min(ScaleByFalloff(Falloff, Factors.Count), MaxEffectBurstCount);
    Shape.Spread = 2 * Shape.Count;
    Shape.Range = 4 * Shape.Count;
    Shape.SizeBase = ScaleByFalloff(Falloff, Factors.SizeBase);
    // At least 1, because the size draw takes a remainder by it.
    Shape.SizeRange = std::max(ScaleByFalloff(Falloff, Factors.SizeTop) - Shape.SizeBase + 1, 1);
    return Shape;
}

FEffectSelectorUVs GetBurstSelectorUVs(uint8 BurstKind, int32 Phase, int32 Size)
{
    // Phases wrap, so 9 reads as 1, and sizes are clamped to keep the lookup inside the table.
    return SelectorUVTable[GetEffectColorGroup(BurstKind)][Phase & 7][std::clamp(Size, 0, EffectSelectorSizeCount - 1)];
}

FEffectSelectorCard MakeSelectorCard(uint8 BurstKind, const FEffectBurstSelector& Selector)
{
    // The step is stored so that AdvanceSelectorCardPhases can move the counter on without looking
    // up the size again.
    return {BurstKind, static_cast<uint8>(Selector.Size), static_cast<uint8>(Selector.Phase),
            GetSelectorSize(Selector.Size).PhaseStep};
}

// Appends to both Section and Cards. If they start empty together, card n owns vertices 4n to 4n +
// 3.
void EmitSelectorBurst(const FEffectBurstView& View, const FVector& Point, uint8 BurstKind, uint32 Seed,
                       FMeshSectionArrays& Section, std::vector<FEffectSelectorCard>* Cards)
{
    const FVector Normal = -View.Forward;
    ForEachBurstSelector(
        View, Point, BurstKind, Seed,
        [&](const FEffectBurstSelector& Selector, int32, int32)
        {
            const FEffectSelectorUVs UVs = GetBurstSelectorUVs(BurstKind, Selector.Phase, Selector.Size);
            AppendFacingQuad(View.WorldToMesh, Section, Selector.Center, View.Right, View.Up, Selector.HalfWidth,
                             Selector.HalfHeight, UVs.From, UVs.To, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f), Normal);
            if (Cards)
            {
                Cards->push_back(MakeSelectorCard(BurstKind, Selector));
            }
        });
}

void WriteSelectorCardUVs(FProcMeshVertex* Corners, const FEffectSelectorUVs& UVs)
{
    // Corners must point at four consecutive vertices. The order has to match AppendFacingQuad, or
    // a rewritten card would show its cell flipped or turned.
    Corners[0].UV0 = FVector2D(UVs.From.X, UVs.To.Y);
    Corners[1].UV0 = FVector2D(UVs.To.X, UVs.To.Y);
    Corners[2].UV0 = FVector2D(UVs.To.X, UVs.From.Y);
    Corners[3].UV0 = FVector2D(UVs.From.X, UVs.From.Y);
}
