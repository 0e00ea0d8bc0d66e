#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

// One slot of the armed type's weapon pool: a missile (kind 0, slots 0..9) or a machine-gun round
// (kind 1, slots 10..79).
struct FVertigyroVuvedeProjectile
{
    bool bActive = false;
    uint8 Kind = 0;
    FVector Location = FVector::ZeroVector;
    // Unit length.
    FVector Direction = FVector(1.0, 0.0, 0.0);
    // Centimetres per second.
    float Speed = 0.0f;
    // 16.16 seconds.
    int32 LifeRemaining = 0;
    // The missile's own slot, -1 for a round.
    int32 MeshIndex = -1;
    // The effect palette index of a round's tracer, 16..31.
    uint8 ColorIndex = 16;

    bool operator==(const FVertigyroVuvedeProjectile&) const = default;
};

// The weapon pool's fixed numbers, used by name everywhere.
namespace VertigyroVuvedePool
{
inline constexpr uint8 MissileKind = 0;
inline constexpr uint8 RoundKind = 1;
inline constexpr int32 SlotCount = 80;
// Missiles fly in slots 0..MissileSlotCount-1, rounds in the rest.
inline constexpr int32 MissileSlotCount = 10;
inline constexpr int32 RoundSlotCount = SlotCount - MissileSlotCount;

inline constexpr double MissileLaunchSpeed = 450.0; // original units per second over the craft's
inline constexpr double RoundLaunchSpeed = 600.0;
inline constexpr double OriginalUnitCm = 6.25;
inline constexpr int32 LifeFixed = 5 * 65536;
// About 0.05 s: the fixed step, taken while the accumulator is above StepFixed - 1.
inline constexpr int32 StepFixed = 3276;
inline constexpr int32 MaxStepsPerTick = 8;

inline constexpr uint8 FirstTracerColor = 16;
inline constexpr uint8 LastTracerColor = 31;
// How far ahead of the launch point the launch puff shows, and the tracer's three squares.
inline constexpr double MuzzleOffsetCm = 62.5;

// Category-8 puffs and category-7 flashes of the particle pool.
inline constexpr uint8 MissileTrailPuff = 1;
inline constexpr uint8 RoundLaunchPuff = 4;
inline constexpr int32 RoundImpactFlash = 1;
inline constexpr int32 MissileImpactFlash = 2;
inline constexpr int32 MissileGroundImpactFlash = 4;
inline constexpr uint8 DebrisEffectType = 4;
inline constexpr double DebrisSpeedCmPerSec = 625.0;

// Sound slots.
inline constexpr int32 BuildingFireSound = 4;  // BLDEXPL
inline constexpr int32 MissileImpactSound = 7; // BOOM1
inline constexpr int32 RoundHitSound = 8;      // PUNCH3, a person or vehicle
inline constexpr int32 RoundGroundSound = 16;  // FIREDMG

// The hit kinds the ambient vehicles are told of.
inline constexpr int32 MissileHitKind = 3;
inline constexpr int32 RoundHitKind = 7;
inline constexpr int32 BuildingFireEventType = 0x1;

inline constexpr int32 MissileGeoId = 0x0AE;

inline constexpr int32 RecordMagic = 0x41504143;
inline constexpr int32 RecordVersion = 1;
// Header 17 bytes, then 63 a slot with double vectors.
inline constexpr int32 RecordSlotBytes = 63;
inline constexpr int32 RecordBytes = 17 + SlotCount * RecordSlotBytes;
static_assert(RecordBytes == 5057);

inline constexpr bool IsMissileSlot(int32 Slot)
{
    return Slot >= 0 && Slot < MissileSlotCount;
}
} // namespace VertigyroVuvedePool
