/*
 * Moves a canister in 16.16 numbers through two phases, flight and gas, that share one fuse and
 * one puff timer, with bLanded telling them apart. InitProjectile must fill the state before the
 * first StepProjectile. A step only reports its displacement and events: moving the canister, and
 * calling ReflectProjectile on a hit, is left to the caller.
 */
#include "Flight/Rope/VertigyroFixedProjectile.h"

#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int32 LaunchSpeed = FixedFromWhole(50);
constexpr int32 FlightFuse = FixedFromWhole(5);
constexpr int32 GasFuse = FixedFromWhole(30);
constexpr int32 TrailPuffSeconds = FixedOne / 2;
constexpr int32 GasPuffSeconds = 19660; // 0.3
constexpr int32 DragShare = 655;        // 1 %
constexpr int32 Gravity = FixedFromWhole(40);
constexpr int32 BounceShare = 49676; // 0.758
constexpr int32 StillFastSpeed = FixedFromWhole(20);
constexpr int64 WavePeriod = 40;
constexpr int64 WaveHalf = 20;

int32 SaturateToInt32(int64 Value)
{
    return static_cast<int32>(
        std::clamp<int64>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}
} // namespace

void InitProjectile(FVertigyroFixedProjectile& OutProjectile, const FVector& Direction, int32 SpeedBoost)
{
    OutProjectile.Direction = ToFixedUnitVector(Direction);
    OutProjectile.Speed = SaturateToInt32(static_cast<int64>(SpeedBoost) + LaunchSpeed);
    OutProjectile.Fuse = FlightFuse;
    OutProjectile.PuffTimer = TrailPuffSeconds;
    OutProjectile.bLanded = 0;
}

FVertigyroProjectileStep StepProjectile(FVertigyroFixedProjectile& Projectile, int32 DeltaSeconds)
{
    FVertigyroProjectileStep Result;
    Result.bAlive = 1;
    Projectile.Fuse = WrapSub(Projectile.Fuse, DeltaSeconds);
    // The first expiry switches to the gas phase and the step carries on; the second ends the
    // canister with no displacement.
    if (Projectile.Fuse < 1)
    {
        if (Projectile.bLanded != 0)
        {
            Result.bAlive = 0;
            return Result;
        }
        Projectile.bLanded = 1;
        Projectile.Fuse = GasFuse;
        // At 0, any positive DeltaSeconds takes the timer below zero further down, so the first
        // gas puff comes in the bursting step itself.
        Projectile.PuffTimer = 0;
        Result.bBurst = 1;
    }
    // Taken once per call whatever DeltaSeconds is, so the step rate shapes the flight: at 50.0
    // one step removes about 0.5.
    Projectile.Speed = WrapSub(Projectile.Speed, FixedMul(DragShare, Projectile.Speed));
    FIntVector Velocity(FixedMul(Projectile.Direction.X, Projectile.Speed),
                        FixedMul(Projectile.Direction.Y, Projectile.Speed),
                        FixedMul(Projectile.Direction.Z, Projectile.Speed));
    // Direction and speed are joined into a velocity so that gravity can bend the path, then split
    // again.
    Velocity.Z = WrapSub(Velocity.Z, FixedMul(Gravity, DeltaSeconds));
    NormalizeFixedVector(Velocity, Projectile.Speed);
    Projectile.Direction = Velocity;
    const int32 Travel = FixedMul(Projectile.Speed, DeltaSeconds);
    Result.Displacement = FIntVector(FixedMul(Projectile.Direction.X, Travel), FixedMul(Projectile.Direction.Y, Travel),
                                     FixedMul(Projectile.Direction.Z, Travel));
    Projectile.PuffTimer = WrapSub(Projectile.PuffTimer, DeltaSeconds);
    if (Projectile.PuffTimer < 0)
    {
        if (Projectile.bLanded != 0)
        {
            Result.bGasPuff = 1;
            Projectile.PuffTimer = GasPuffSeconds;
        }
        else
        {
            Result.bTrailPuff = 1;
            Projectile.PuffTimer = TrailPuffSeconds;
        }
    }
    return Result;
}

bool ReflectProjectile(FVertigyroFixedProjectile& Projectile, const FVector& SurfaceNormal)
{
    FVector Normal = SurfaceNormal.GetSafeNormal();
    if (Normal.IsZero())
    {
        Normal = FVector(0.0, 0.0, 1.0);
    }
    const FVector Direction = FixedVectorToUnit(Projectile.Direction);
    // Mirrors the direction about the surface: (0, 0, -1) on a floor has a dot product of -1 and
    // becomes (0, 0, 1).
    Projectile.Direction = ToFixedUnitVector(Direction - Normal * (2.0 * (Direction | Normal)));
    Projectile.Speed = FixedMul(BounceShare, Projectile.Speed);
    // Tested after the loss, so the canister must arrive at more than about 26.4 to pass.
    return Projectile.Speed > StillFastSpeed;
}

int32 TriangleWave40(int32 A)
{
    const int64 Magnitude = A < 0 ? -static_cast<int64>(A) : static_cast<int64>(A);
    // Falls from 20 at 0 to -19 at 39 and jumps back to 20 at 40; the sign of A makes no
    // difference.
    return static_cast<int32>((WaveHalf - Magnitude % WavePeriod) * FixedOne);
}
