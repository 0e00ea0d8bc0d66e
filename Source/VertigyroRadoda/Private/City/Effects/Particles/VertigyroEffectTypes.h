#pragma once

#include "Core/CoreTypes.h"

// What a new effect of each type (1 to 14) starts with. Any other type draws nothing and falls
// into the water category.

enum class EVertigyroEffectColorSource : uint8
{
    Fixed,
    // Palette indices 16 to 31 in turn.
    FireCounter,
    // 115, 123, 112, 234 in turn.
    SparkCounter,
};

enum class EVertigyroEffectShapeSource : uint8
{
    None,
    Fixed,
    // 329, 330, 331 in turn.
    DebrisCounter,
};

struct FVertigyroEffectTypeInfo
{
    uint8 Category = 5;
    int32 LifeFixed = 5 << 16;
    int32 TimerFixed = 1 << 15;
    float DefaultSizeCm = 125.0f;
    EVertigyroEffectShapeSource ShapeSource = EVertigyroEffectShapeSource::None;
    int32 ShapeKey = -1;
    uint8 PointCount = 1;
    uint8 DrawStyle = 0;
    EVertigyroEffectColorSource ColorSource = EVertigyroEffectColorSource::Fixed;
    uint8 Color = 0;
    // -1: no follow-up puff.
    int32 PuffKind = 1;
    // The debris' puff: kind 4 while slower than 3.0 original units a second, else PuffKind.
    bool bSlowPuffIsKind4 = false;
};

const FVertigyroEffectTypeInfo& GetEffectTypeInfo(uint8 EffectType);

inline constexpr uint8 VertigyroWaterEffectType = 5;
inline constexpr uint8 VertigyroLightWaterEffectType = 6;
inline constexpr uint8 VertigyroDotEffectType = 8;
inline constexpr uint8 VertigyroFlashSparkEffectType = 9;
inline constexpr uint8 VertigyroSparkReleasingEffectType = 12;
inline constexpr uint8 VertigyroSparkEffectType = 13;
inline constexpr uint8 VertigyroLastEffectType = 14;

inline constexpr int32 VertigyroPuffShapeKey = 328;
inline constexpr int32 VertigyroDebrisFirstShapeKey = 329;
// 3.0 original units per second.
inline constexpr int32 VertigyroSlowDebrisSpeedFixed = 196608;

constexpr bool IsWaterEffectType(uint8 EffectType)
{
    return EffectType == VertigyroWaterEffectType || EffectType == VertigyroLightWaterEffectType;
}

constexpr bool IsDebrisEffectType(uint8 EffectType)
{
    return EffectType == 4 || EffectType == 10;
}

// The puff of a debris piece at that speed: kind 4 while slow, else kind 1.
constexpr uint8 GetDebrisPuffKind(int32 SpeedFixed)
{
    return SpeedFixed < VertigyroSlowDebrisSpeedFixed ? 4 : 1;
}

// How fast a puff of that burst kind rises, in original units per second.
int32 GetPuffRiseUnitsPerSecond(uint8 BurstKind);
