#include "City/Effects/OriginalEffectBursts.h"

#include "City/Effects/EffectFacingQuad.h"
#include "City/Effects/OriginalEffectSelectors.h"

#include <algorithm>
#include <cmath>

namespace
{
// Twice 0.16 original units per cm in 16.16: the doubled value is rounded, then halved.
constexpr float DoubledOriginalUnitsPerCm = 20971.52f;
// 1424.0 original units (8900 cm) in 16.16: where effects vanish.
constexpr int64 FalloffReach = 93323264;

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
    return static_cast<int32>((static_cast<uint64>(Falloff) * Factor) >> 16);
}
} // namespace

int32 NextEffectRandom(uint32& State)
{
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
    const int32 Units = Doubled < -2147483648.0f ? MIN_int32 : (static_cast<int32>(Doubled) >> 1);
    const int64 Depth = std::max(Units, 0);
    if (Depth >= FalloffReach)
    {
        return 0;
    }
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
    Shape.Count = std::min(ScaleByFalloff(Falloff, Factors.Count), MaxEffectBurstCount);
    Shape.Spread = 2 * Shape.Count;
    Shape.Range = 4 * Shape.Count;
    Shape.SizeBase = ScaleByFalloff(Falloff, Factors.SizeBase);
    Shape.SizeRange = std::max(ScaleByFalloff(Falloff, Factors.SizeTop) - Shape.SizeBase + 1, 1);
    return Shape;
}

void EmitSelectorBurst(const FEffectBurstView& View, const FVector& Point, uint8 BurstKind, uint32 Seed,
                       FMeshSectionArrays& Section)
{
    const float Depth = static_cast<float>(FVector::DotProduct(Point - View.Location, View.Forward));
    if (!(Depth > 1.0f))
    {
        return;
    }
    const FEffectBurstShape Shape = GetEffectBurstShape(BurstKind, GetEffectDistanceFalloff(Depth));
    if (Shape.Count < 1)
    {
        return;
    }
    const float Pixel = Depth * EffectCentimetersPerPixelPerDepth;
    uint32 State = Seed;
    (void)NextEffectRandom(State);
    const FVector Normal = -View.Forward;
    for (int32 Particle = 0; Particle < Shape.Count; ++Particle)
    {
        const int32 X = NextEffectRandom(State) % Shape.Range - Shape.Spread;
        const int32 Y = NextEffectRandom(State) % Shape.Range - Shape.Spread;
        const int32 Size = Shape.SizeBase + NextEffectRandom(State) % Shape.SizeRange;
        const FEffectSelectorSize Selector = GetSelectorSize(Size);
        const float Width = static_cast<float>(Selector.Width);
        const float Height = static_cast<float>(Selector.Height);
        const float AcrossFactor = ((Width - 1.0f) * 0.5f + static_cast<float>(X)) * Pixel;
        const float DownFactor = ((Height - 1.0f) * 0.5f + static_cast<float>(Y)) * Pixel;
        const FVector Center =
            Point + View.Right * static_cast<double>(AcrossFactor) - View.Up * static_cast<double>(DownFactor);
        const int32 Phase = NextSelectorPhase(Size);
        const FVector2D UVFrom = GetSelectorUV(BurstKind, Phase, Size, 0, 0);
        const FVector2D UVTo = GetSelectorUV(BurstKind, Phase, Size, Selector.Width, Selector.Height);
        AppendFacingQuad(View.WorldToMesh, Section, Center, View.Right, View.Up,
                         static_cast<double>(Width * Pixel * 0.5f), static_cast<double>(Height * Pixel * 0.5f), UVFrom,
                         UVTo, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f), Normal);
    }
}
