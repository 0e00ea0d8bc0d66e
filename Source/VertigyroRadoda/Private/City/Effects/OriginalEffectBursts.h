#pragma once

#include "City/Effects/OriginalEffectSelectors.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

#include <cstddef>
#include <span>
#include <vector>

struct FMeshSectionArrays;
struct FProcMeshVertex;

// Bursts of selectors as the original game scattered them around an effect point: its random
// generator, its fall-off with distance and the burst shape of each burst kind (kinds 0 to 11;
// 12 and above draw nothing).

// The original's linear congruential step on the caller's state; returns 0..32767.
int32 NextEffectRandom(uint32& State);

// 16.16 fall-off 0..65536 of a view depth in cm: 65536 at the eye, 0 from 8900 cm on. Depths too
// large to convert, and non-finite ones, fall off to 0.
int32 GetEffectDistanceFalloff(float DepthCm);

struct FEffectBurstShape
{
    int32 Count = 0;
    // Half the offset span, in atlas texels (original screen pixels).
    int32 Spread = 0;
    int32 Range = 0;
    int32 SizeBase = 0;
    int32 SizeRange = 0;
};

inline constexpr int32 MaxEffectBurstCount = 30;

// All zeros for a fall-off of 0 or less or a kind of 12 and above.
FEffectBurstShape GetEffectBurstShape(uint8 BurstKind, int32 Falloff);

// Where a burst is seen from.
struct FEffectBurstView
{
    FVector Location = FVector::ZeroVector;
    // Unit vectors of the camera.
    FVector Forward = FVector(1.0, 0.0, 0.0);
    FVector Right = FVector(0.0, 1.0, 0.0);
    FVector Up = FVector(0.0, 0.0, 1.0);
    // World to the mesh component's space.
    FTransform WorldToMesh;
};

// World size of one original screen pixel per cm of view depth.
inline constexpr float EffectCentimetersPerPixelPerDepth = 0.0020621049f;

// One selector of a burst: its card's centre (world space) and half sizes, and the atlas cell
// it shows.
struct FEffectBurstSelector
{
    FVector Center = FVector::ZeroVector;
    double HalfWidth = 0.0;
    double HalfHeight = 0.0;
    int32 Size = 0;
    int32 Phase = 0;
};

// Hands each selector of one burst of kind BurstKind at Point (world space) to
// Visit(Selector, Index, Count) in order and returns their count: none when the point is 1 cm or
// less in front of the camera, or the burst shape is empty. Each selector draws x, y and size from
// a state seeded with Seed (the first draw discarded) and takes the next colour phase of the
// process-wide counter. A template, so a burst needs no array of selectors on the stack.
template <typename TVisit>
int32 ForEachBurstSelector(const FEffectBurstView& View, const FVector& Point, uint8 BurstKind, uint32 Seed,
                           TVisit&& Visit)
{
    const float Depth = static_cast<float>(FVector::DotProduct(Point - View.Location, View.Forward));
    if (!(Depth > 1.0f))
    {
        return 0;
    }
    const FEffectBurstShape Shape = GetEffectBurstShape(BurstKind, GetEffectDistanceFalloff(Depth));
    if (Shape.Count < 1)
    {
        return 0;
    }
    const float Pixel = Depth * EffectCentimetersPerPixelPerDepth;
    uint32 State = Seed;
    (void)NextEffectRandom(State);
    FEffectBurstSelector Selector;
    for (int32 Particle = 0; Particle < Shape.Count; ++Particle)
    {
        const int32 X = NextEffectRandom(State) % Shape.Range - Shape.Spread;
        const int32 Y = NextEffectRandom(State) % Shape.Range - Shape.Spread;
        const int32 Size = Shape.SizeBase + NextEffectRandom(State) % Shape.SizeRange;
        const FEffectSelectorSize SelectorSize = GetSelectorSize(Size);
        const float Width = static_cast<float>(SelectorSize.Width);
        const float Height = static_cast<float>(SelectorSize.Height);
        const float AcrossFactor = ((Width - 1.0f) * 0.5f + static_cast<float>(X)) * Pixel;
        const float DownFactor = ((Height - 1.0f) * 0.5f + static_cast<float>(Y)) * Pixel;
        Selector.Center =
            Point + View.Right * static_cast<double>(AcrossFactor) - View.Up * static_cast<double>(DownFactor);
        Selector.HalfWidth = static_cast<double>(Width * Pixel * 0.5f);
        Selector.HalfHeight = static_cast<double>(Height * Pixel * 0.5f);
        Selector.Size = Size;
        Selector.Phase = NextSelectorPhase(Size);
        Visit(static_cast<const FEffectBurstSelector&>(Selector), Particle, Shape.Count);
    }
    return Shape.Count;
}

struct FEffectSelectorUVs
{
    FVector2D From;
    FVector2D To;
};

// The atlas corners of a selector of that kind, phase and size.
FEffectSelectorUVs GetBurstSelectorUVs(uint8 BurstKind, int32 Phase, int32 Size);

// What a drawn selector card needs to take its next colour phase.
struct FEffectSelectorCard
{
    uint8 BurstKind = 0;
    uint8 Size = 0;
    uint8 Phase = 0;
    uint8 PhaseStep = 0;
};

FEffectSelectorCard MakeSelectorCard(uint8 BurstKind, const FEffectBurstSelector& Selector);

// Appends the quads of one burst (ForEachBurstSelector) to Section, white, facing the camera, and
// with Cards one card a quad.
void EmitSelectorBurst(const FEffectBurstView& View, const FVector& Point, uint8 BurstKind, uint32 Seed,
                       FMeshSectionArrays& Section, std::vector<FEffectSelectorCard>* Cards = nullptr);

// The atlas corners of a card's four vertices, in the facing quad's corner order.
void WriteSelectorCardUVs(FProcMeshVertex* Corners, const FEffectSelectorUVs& UVs);

// Cards kept in a mesh taken on to the colour phases that drawing them afresh, in their order,
// would take from the shared counter now: Rewrite(Index, UVs) for each card whose phase changed.
template <typename TRewrite> void AdvanceSelectorCardPhases(std::span<FEffectSelectorCard> Cards, TRewrite&& Rewrite)
{
    uint32 Counter = static_cast<uint32>(GetSelectorPhaseCounter());
    for (std::size_t Index = 0; Index < Cards.size(); ++Index)
    {
        FEffectSelectorCard& Card = Cards[Index];
        const int32 Phase = static_cast<int32>(Counter & 7u);
        Counter += Card.PhaseStep;
        if (Phase != Card.Phase)
        {
            Card.Phase = static_cast<uint8>(Phase);
            Rewrite(Index, GetBurstSelectorUVs(Card.BurstKind, Phase, Card.Size));
        }
    }
    SetSelectorPhaseCounter(static_cast<int32>(Counter));
}
