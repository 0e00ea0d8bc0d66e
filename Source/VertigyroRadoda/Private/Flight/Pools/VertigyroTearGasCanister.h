#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Flight/Rope/VertigyroFixedProjectile.h"

// One slot of the tear-gas pool: a canister in flight (five seconds), then its gas cloud
// (thirty seconds).
struct FVertigyroTearGasCanister
{
    uint8 bActive = 0;
    FVertigyroFixedProjectile Projectile{FIntVector(), 0, 5 * 65536, 65536 / 2, 0};
    // Centimetres.
    FVector Location = FVector::ZeroVector;
    // Handed on to the people the canister affects; the pilot's launches pass -1.
    int32 Tag = -1;
    // The mesh's tumble, degrees.
    float SpinDeg = 0.0f;

    bool operator==(const FVertigyroTearGasCanister&) const = default;
};

// The tear-gas pool's fixed numbers, used by name everywhere.
namespace VertigyroTearGasPool
{
inline constexpr int32 SlotCount = 10;
// About 0.05 s: the fixed step, taken while the accumulator holds at least one.
inline constexpr int32 StepFixed = 3276;
inline constexpr int32 MaxStepsPerTick = 8;
// The 16.16 displacement in original units times this over 65536 gives centimetres.
inline constexpr double OriginalUnitCm = 6.25;
inline constexpr float SpinStepDegrees = 22.0f;

// Category-8 puffs of the particle pool.
inline constexpr uint8 TrailPuff = 4;
inline constexpr uint8 SplashPuff = 8;
inline constexpr uint8 GasPuff = 9;

// Sound slots.
inline constexpr int32 SplashSound = 15;
inline constexpr int32 BounceSound = 22;
inline constexpr int32 BurstSound = 24;

// Moves at most this far on every axis sweep nothing, centimetres.
inline constexpr double StillMoveCm = 1e-4;
// A surface whose normal rises at most this much is steep enough to bounce a rising canister.
inline constexpr double SteepNormalZ = 0.5;
// Tile classes below this are water.
inline constexpr uint8 FirstLandClass = 10;
// How far off the surface a bounced canister is put, centimetres.
inline constexpr double BounceStandOffCm = 2.0;

// The replay's spawn form for a launch.
inline constexpr uint8 LaunchSpawnForm = 6;

inline constexpr int32 CanisterGeoId = 327;
inline constexpr float CanisterUnitsPerCm = 2621.44f;
inline constexpr float CanisterScale = 0.25f;

inline constexpr int32 RecordMagic = 0x54474153;
inline constexpr int32 RecordVersion = 1;
// Header 16 bytes, then 58 a slot.
inline constexpr int32 RecordSlotBytes = 58;
inline constexpr int32 RecordBytes = 16 + SlotCount * RecordSlotBytes;
static_assert(RecordBytes == 596);
// Direction components are units in 16.16.
inline constexpr int32 UnitFixed = 65536;
} // namespace VertigyroTearGasPool
