#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/Vector.h"

// The fixed-point flight of a tear-gas canister, in the flight model's 16.16 numbers and original
// units: it flies on a five-second fuse, bursts, then puffs gas for thirty seconds.
struct FVertigyroFixedProjectile
{
    // Unit direction.
    FIntVector Direction;
    // Original units per second.
    int32 Speed = 0;
    // Seconds left in the current phase.
    int32 Fuse = 0;
    // Seconds to the next puff.
    int32 PuffTimer = 0;
    // The canister burst and now releases gas.
    uint8 bLanded = 0;

    bool operator==(const FVertigyroFixedProjectile&) const = default;
};

// What one step did.
struct FVertigyroProjectileStep
{
    // 16.16 original units.
    FIntVector Displacement;
    uint8 bAlive = 0;
    uint8 bBurst = 0;
    uint8 bTrailPuff = 0;
    uint8 bGasPuff = 0;
};

// A fresh canister along Direction (the zero vector when degenerate) at SpeedBoost + 50.0 units
// per second, the sum saturated so no boost wraps it round.
void InitProjectile(FVertigyroFixedProjectile& OutProjectile, const FVector& Direction, int32 SpeedBoost);

// One step of DeltaSeconds (16.16): the fuse, a drag of 1 %, gravity of 40.0 units per second
// squared and the puffs.
FVertigyroProjectileStep StepProjectile(FVertigyroFixedProjectile& Projectile, int32 DeltaSeconds);

// Bounces the canister off a surface (straight up when the normal is degenerate), keeping 0.758 of
// its speed; true while it is still faster than 20.0.
bool ReflectProjectile(FVertigyroFixedProjectile& Projectile, const FVector& SurfaceNormal);

// (20 - (|A| mod 40)) as 16.16; |A| is taken in 64 bits, so the most negative A is fine.
int32 TriangleWave40(int32 A);
