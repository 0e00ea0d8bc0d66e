/*
 * Does small steps of game arithmetic on 16.16 integers: clamped sums, conversion to and from
 * float vectors, a swinging spray, water particle motion and the effect of a water hit. The spray
 * and the particle step both rely on NormalizeFixedVector to split a vector into unit direction
 * and length. State lives in the structs the caller passes in, and each call advances it by one
 * step.
 */
#include "Profile/FixedPoint/FixedPointHelpers.h"

#include "Core/Math/MathUtility.h"

#include <cmath>

namespace
{
constexpr double UnitTolerance = 1.e-8;
constexpr int32 OscillationStep = 6553; // 0.1
constexpr int32 BucketFillReach = FixedFromWhole(2);
constexpr int32 LightDragShare = 655;  // 1 %
constexpr int32 HeavyDragShare = 1310; // 2 %
constexpr int32 WaterGravity = 40;     // whole units per second squared
constexpr int32 StrongHitStrength = FixedFromWhole(2);
constexpr uint8 SmallBurstKind = 8;
constexpr uint8 LargeBurstKind = 9;
constexpr uint8 FireHitSoundSlot = 10;
constexpr uint8 WaterLandingSoundSlot = 15;

// Works at twice the 16.16 scale, adds a half, rounds ties to even and halves. 1.0 gives 131072.5,
// which rounds to 131072 and halves to 65536.
int32 FixedUnitComponent(double Component)
{
    return FMath::HalveToInt32(std::nearbyint(Component * 131072.0 + 0.5));
}
} // namespace

int32 SubtractClamped(int32 Value, int32 Amount)
{
    return FMath::Max(WrapSub(Value, FMath::Max(Amount, 0)), 0);
}

int32 AddCapped(int32 Value, int32 Cap, int32 Add)
{
    const int32 Capped = FMath::Min(WrapAdd(Value, FMath::Max(Add, 0)), FMath::Max(Cap, 0));
    return Capped < 1 ? 0 : Capped;
}

bool IsTileCodeBelowTen(int32 TileCode)
{
    return (TileCode & 0xFF) < 10;
}

bool CanBucketFill(bool bEnabled, int32 BucketHeight, int32 GroundHeight, int32 TileCode)
{
    // The sum is made in 64 bits so that a great ground height cannot wrap. Over ground at 5.0 the
    // bucket fills up to and including 7.0.
    return bEnabled && int64{GroundHeight} + BucketFillReach >= BucketHeight && IsTileCodeBelowTen(TileCode);
}

FIntVector ToFixedUnitVector(const FVector& Vector)
{
    const FVector Unit = Vector.GetSafeNormal(UnitTolerance);
    return {FixedUnitComponent(Unit.X), FixedUnitComponent(Unit.Y), FixedUnitComponent(Unit.Z)};
}

FVector FixedVectorToUnit(const FIntVector& Fixed)
{
    const FVector Widened(FixedToFloat(Fixed.X), FixedToFloat(Fixed.Y), FixedToFloat(Fixed.Z));
    return Widened.GetSafeNormal(UnitTolerance);
}

void NormalizeFixedVector(FIntVector& Vector, int32& OutLength)
{
    // Squares of 32-bit values can add up to more than 64 bits hold, hence the doubles.
    const double X = Vector.X;
    const double Y = Vector.Y;
    const double Z = Vector.Z;
    OutLength = FMath::RoundToInt(std::sqrt(X * X + Y * Y + Z * Z));
    // Keeps a zero length away from FixedDiv. For (3.0, 4.0, 0) the length is 5.0 and the
    // components truncate to 39321 and 52428.
    if (OutLength > 0)
    {
        Vector = {FixedDiv(Vector.X, OutLength), FixedDiv(Vector.Y, OutLength), FixedDiv(Vector.Z, OutLength)};
    }
    else
    {
        Vector = FIntVector::ZeroValue;
        OutLength = 0;
    }
}

FVertigyroOscillationSpray StepVerticalOscillation(FVertigyroVerticalOscillation& State, int32 Limit, int32 DirectionX,
                                                   int32 DirectionY, int32 Fraction, int32 Base)
{
    // The value moves first and is then held at the end it passed, where the step turns round.
    // With Limit 19660 and step 6553 it goes 6553, 13106, 19659, then 19660 with the step now
    // negative. A State whose Step is 0 inside the range stays put, so the caller has to set one.
    State.Value = WrapAdd(State.Value, State.Step);
    if (State.Value > Limit)
    {
        State.Value = Limit;
        State.Step = -OscillationStep;
    }
    if (State.Value < 0)
    {
        State.Value = 0;
        State.Step = OscillationStep;
    }
    FVertigyroOscillationSpray Spray;
    Spray.Direction = FIntVector(DirectionX, DirectionY, State.Value);
    int32 Length = 0;
    NormalizeFixedVector(Spray.Direction, Length);
    Spray.Speed = WrapAdd(FixedFromWhole(Base), Fraction / 2);
    // Direction.Z has been scaled by the normalising, so the unscaled height is passed on
    // separately.
    Spray.Value = State.Value;
    return Spray;
}

FVertigyroWaterStreamStep StepWaterStream(FVertigyroWaterParticle& Particle, bool bLightDrag, int32 DeltaSeconds)
{
    Particle.Life = WrapSub(Particle.Life, DeltaSeconds);
    // The step that uses up the life moves nothing and reports the particle as not alive.
    if (Particle.Life <= 0)
    {
        Particle.Life = 0;
        return {};
    }
    // Drag is taken per call and not scaled by DeltaSeconds, so the step rate affects how fast a
    // particle slows.
    const int32 Drag = FixedMul(Particle.Speed, bLightDrag ? LightDragShare : HeavyDragShare);
    Particle.Speed = FMath::Max(WrapSub(Particle.Speed, Drag), 0);

    FIntVector Velocity(FixedMul(Particle.Direction.X, Particle.Speed), FixedMul(Particle.Direction.Y, Particle.Speed),
                        FixedMul(Particle.Direction.Z, Particle.Speed));
    // WaterGravity is a whole number, so a plain product with the 16.16 time is already 16.16;
    // FixedMul would shift it away.
    Velocity.Z = WrapSub(Velocity.Z, WrapMul(WaterGravity, DeltaSeconds));
    // Turns the velocity back into direction and speed, so falling can raise the speed again.
    NormalizeFixedVector(Velocity, Particle.Speed);
    Particle.Direction = Velocity;

    const int32 Travel = FixedMul(DeltaSeconds, Particle.Speed);
    FVertigyroWaterStreamStep Result;
    Result.Displacement = FIntVector(FixedMul(Particle.Direction.X, Travel), FixedMul(Particle.Direction.Y, Travel),
                                     FixedMul(Particle.Direction.Z, Travel));
    Result.bAlive = true;
    return Result;
}

FVertigyroFireWaterHit MakeFireWaterHit(bool bQuarterStrength, int32 Strength, bool bLandedOnWater)
{
    FVertigyroFireWaterHit Hit;
    if (bLandedOnWater)
    {
        Hit.BurstKind = SmallBurstKind;
        Hit.SoundSlot = WaterLandingSoundSlot;
        return Hit;
    }
    Hit.bDouse = true;
    Hit.Strength = FMath::Max(Strength, 0);
    if (bQuarterStrength)
    {
        Hit.Strength >>= 2;
    }
    // Judged on the strength before quartering: a quartered hit of 2.0 douses with 0.5 but still
    // shows the large burst.
    Hit.BurstKind = Strength >= StrongHitStrength ? LargeBurstKind : SmallBurstKind;
    Hit.SoundSlot = FireHitSoundSlot;
    return Hit;
}
