#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/Vector.h"

#include <array>

// One effect of the particle pool, in the original game's units where it had them: 16.16 values
// are signed 32-bit fixed point with 16 fraction bits.
struct FVertigyroEffectSlot
{
    uint8 bLive = 0;
    uint8 EffectType = 1;
    uint8 Category = 0;
    FVector Location = FVector::ZeroVector;
    // cm per second
    FVector Velocity = FVector::ZeroVector;
    // Unit direction of motion, 16.16; the water physics moves along it.
    FIntVector FixedDirection = FIntVector(0, 0, 0);
    int32 TileX = 0;
    int32 TileY = 0;
    // 16.16 seconds
    int32 AgeFixed = 0;
    int32 LifeFixed = 0;
    int32 TimerFixed = 0;
    // 16.16 original units per second (6.25 cm each)
    int32 SpeedFixed = 0;
    // 16.16 seconds the water physics has not stepped yet
    int32 WaterStepFixed = 0;
    float SizeCm = 0.0f;
    uint8 Color = 0;
    // A palette index or burst kind per drawn point.
    std::array<uint8, 4> Colors = {0, 0, 0, 0};
    uint8 ColorCount = 1;
    // 0 shaped (or nothing), 23 coloured dots, 26 selector bursts.
    uint8 DrawStyle = 0;
    uint8 BurstKind = 0;
    int8 FlashFrame = 0;
    // GEO id of the shape, -1 for none.
    int32 PrimitiveKey = -1;
    bool bTrail = false;
    bool bGravity = false;
    // Used when above 0.01 in magnitude, else 250.
    float GravityCmPerSec2 = 0.0f;
    bool bSpawnedChildren = false;

    bool operator==(const FVertigyroEffectSlot&) const = default;
};

inline constexpr int32 VertigyroEffectSlotCount = 567;
inline constexpr int32 VertigyroEffectCategoryCount = 9;
inline constexpr uint8 VertigyroEffectMaxColorCount = 4;

inline constexpr int32 VertigyroPuffCategory = 8;
inline constexpr int32 VertigyroFlashCategory = 7;

// Live slots a category may hold; the caps add up to the pool and any other category holds none.
constexpr int32 GetEffectCategoryCap(int32 Category)
{
    constexpr int32 Caps[VertigyroEffectCategoryCount] = {10, 10, 2, 30, 300, 70, 25, 20, 100};
    return Category >= 0 && Category < VertigyroEffectCategoryCount ? Caps[Category] : 0;
}

static_assert(
    []
    {
        int32 Sum = 0;
        for (int32 Category = 0; Category < VertigyroEffectCategoryCount; ++Category)
        {
            Sum += GetEffectCategoryCap(Category);
        }
        return Sum == VertigyroEffectSlotCount;
    }(),
    "a category below its cap always finds a free slot");
