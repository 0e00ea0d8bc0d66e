/*
 * Covers small helpers on 16.16 integers: clamped sums, tile and bucket checks, unit vectors, a
 * bouncing oscillation, water particles and fire hits. Expected values are exact raw integers, so
 * a change from truncating to rounding shows up at once. Several helpers update their arguments in
 * place and return only the by-product of the step, so the tests inspect both.
 */
#include "Profile/FixedPoint/FixedPointHelpers.h"

#include <gtest/gtest.h>

TEST(FixedPointHelpers, ClampedArithmetic)
{
    EXPECT_EQ(AddCapped(5, 10, 10), 10);
    EXPECT_EQ(AddCapped(0, 10, 0), 0);
    EXPECT_EQ(AddCapped(3, 10, 4), 7);
    EXPECT_EQ(AddCapped(3, 10, -4), 3); // a negative addition adds nothing
    EXPECT_EQ(AddCapped(5, -2, 1), 0);  // the cap is at least 0, and below 1 is 0
    // Subtracting a negative amount changes nothing, and the result never drops below 0.
    EXPECT_EQ(SubtractClamped(5, -3), 5);
    EXPECT_EQ(SubtractClamped(5, 3), 2);
    EXPECT_EQ(SubtractClamped(5, 8), 0);
}

TEST(FixedPointHelpers, WaterTilesAndBucketFilling)
{
    EXPECT_TRUE(IsTileCodeBelowTen(0));
    EXPECT_TRUE(IsTileCodeBelowTen(9));
    EXPECT_FALSE(IsTileCodeBelowTen(10));
    EXPECT_TRUE(IsTileCodeBelowTen(0x105)); // only the low byte counts
    // The low byte of -1 is 255, so it is not below ten.
    EXPECT_FALSE(IsTileCodeBelowTen(-1));

    const int32 Ground = FixedFromWhole(10);
    // The height limit of 2.0 above the ground is inclusive: one raw unit more and filling fails.
    // The flag must also be set and the tile code be below ten.
    EXPECT_TRUE(CanBucketFill(true, Ground + FixedFromWhole(2), Ground, 3));
    EXPECT_FALSE(CanBucketFill(true, Ground + FixedFromWhole(2) + 1, Ground, 3));
    EXPECT_FALSE(CanBucketFill(false, Ground, Ground, 3));
    EXPECT_FALSE(CanBucketFill(true, Ground, Ground, 12));
}

TEST(FixedPointHelpers, UnitVectorsBetweenFloatAndFixed)
{
    // The length is 5, so the parts are 0.6 and 0.8. Here they round to nearest: 39321.6 becomes
    // 39322 and 52428.8 becomes 52429.
    EXPECT_EQ(ToFixedUnitVector(FVector(3.0, 0.0, 4.0)), FIntVector(39322, 0, 52429));
    EXPECT_EQ(ToFixedUnitVector(FVector(0.0, -1.0, 0.0)), FIntVector(0, -65536, 0));
    // Vectors too short to have a usable direction, and those containing NaN, give zero instead of
    // a division by almost nothing.
    EXPECT_EQ(ToFixedUnitVector(FVector(1.0e-5, 0.0, 0.0)), FIntVector::ZeroValue);
    EXPECT_EQ(ToFixedUnitVector(FVector(std::nan(""), 0.0, 0.0)), FIntVector::ZeroValue);

    const FVector Unit = FixedVectorToUnit(FIntVector(39322, 0, 52429));
    EXPECT_NEAR(Unit.X, 0.6, 1.0e-5);
    EXPECT_NEAR(Unit.Z, 0.8, 1.0e-5);
    // Rounded components alone would miss length 1 by several millionths, so the tight tolerance
    // requires normalising again in floating point.
    EXPECT_NEAR(Unit.Size(), 1.0, 1.0e-12);
    EXPECT_EQ(FixedVectorToUnit(FIntVector(0, 0, 65536)), FVector(0.0, 0.0, 1.0));
    EXPECT_EQ(FixedVectorToUnit(FIntVector(1, 0, 0)), FVector::ZeroVector);
}

TEST(FixedPointHelpers, NormalizeFixedVectorRoundsTheLength)
{
    struct FCase
    {
        FIntVector Vector;
        FIntVector Expected;
        int32 Length;
    };
    // The length is rounded to a whole raw unit before dividing, so very short vectors do not come
    // out at unit length. Unlike the conversion from floats above, 0.6 is cut to 39321. A zero
    // vector stays zero and reports length 0.
    const FCase Cases[] = {
        {{3 * 65536, 4 * 65536, 0}, {39321, 52428, 0}, 327680}, // components truncate
        {{1, 1, 1}, {32768, 32768, 32768}, 2},                  // length 1.73 raw rounds to 2
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{0, 0, -65536}, {0, 0, -65536}, 65536},
    };
    for (const FCase& Case : Cases)
    {
        FIntVector Vector = Case.Vector;
        int32 Length = -1;
        NormalizeFixedVector(Vector, Length);
        EXPECT_EQ(Vector, Case.Expected);
        EXPECT_EQ(Length, Case.Length);
    }
}

TEST(FixedPointHelpers, VerticalOscillationTurnsAtItsBounds)
{
    const int32 Limit = FixedFromWhole(4);
    // The first step ends one raw unit below the limit and keeps its direction. The second would
    // overshoot, so the value is held at the limit and the step changes sign.
    FVertigyroVerticalOscillation State{Limit - 6554, 6553};
    FVertigyroOscillationSpray Spray = StepVerticalOscillation(State, Limit, FixedOne, 0, 5, 3);
    EXPECT_EQ(State.Value, Limit - 1);
    EXPECT_EQ(State.Step, 6553);

    Spray = StepVerticalOscillation(State, Limit, FixedOne, 0, 5, 3);
    EXPECT_EQ(State.Value, Limit);
    EXPECT_EQ(State.Step, -6553);
    EXPECT_EQ(Spray.Value, Limit);
    EXPECT_EQ(Spray.Direction, FIntVector(15894, 0, 63579)); // (1, 0, 4) over its length 270212 raw
    // The fraction argument 5 is halved to 2 raw and added to the whole speed of 3.
    EXPECT_EQ(Spray.Speed, FixedFromWhole(3) + 2);

    // 3000 - 6553 would be negative, so the value stops at 0 and the step turns upwards. With both
    // horizontal parts 0 too, the spray has no direction.
    State = {3000, -6553};
    Spray = StepVerticalOscillation(State, Limit, 0, 0, -5, 1);
    EXPECT_EQ(State.Value, 0);
    EXPECT_EQ(State.Step, 6553);
    EXPECT_EQ(Spray.Direction, FIntVector::ZeroValue);
    EXPECT_EQ(Spray.Speed, FixedOne - 2); // the half fraction truncates towards zero
}

TEST(FixedPointHelpers, WaterStreamDragGravityAndLife)
{
    struct FCase
    {
        FVertigyroWaterParticle Particle;
        bool bLightDrag;
        int32 DeltaSeconds;
        FVertigyroWaterParticle Expected;
        FIntVector Displacement;
    };
    // Velocity is direction times speed. Drag reduces it, gravity pulls it down by 40 per second,
    // and the sum is split into direction and speed again. The displacement uses the new speed:
    // 511220 x 3276 / 65536 = 25554. Life falls by the elapsed time, 65536 - 3276 = 62260.
    const FCase Cases[] = {
        // Straight up at 10.0 for 1/20 s with heavy drag: 10.0 - 2 % = 642260 raw, less 40 x 3276 of gravity.
        {{{0, 0, 65536}, 655360, 65536}, false, 3276, {{0, 0, 65536}, 511220, 62260}, {0, 0, 25554}},
        // Level at 1.0 for 0.1 s with light drag: 64881 raw level, 262120 raw down, 270030 raw long.
        {{{65536, 0, 0}, 65536, 65536}, true, 6553, {{15746, 0, -63616}, 270030, 58983}, {6487, 0, -26209}},
        // At rest it starts to fall.
        {{{0, 0, 0}, 0, 65536}, true, 6553, {{0, 0, -65536}, 262120, 58983}, {0, 0, -26209}},
    };
    for (const FCase& Case : Cases)
    {
        FVertigyroWaterParticle Particle = Case.Particle;
        const FVertigyroWaterStreamStep Step = StepWaterStream(Particle, Case.bLightDrag, Case.DeltaSeconds);
        EXPECT_TRUE(Step.bAlive);
        EXPECT_EQ(Step.Displacement, Case.Displacement);
        EXPECT_EQ(Particle.Direction, Case.Expected.Direction);
        EXPECT_EQ(Particle.Speed, Case.Expected.Speed);
        EXPECT_EQ(Particle.Life, Case.Expected.Life);
    }

    // The step that uses up the life ends the particle where it is.
    FVertigyroWaterParticle Dying{{65536, 0, 0}, 65536, 3000};
    // 3000 of life is less than the step of 3276, so life stops at 0 and neither drag nor gravity
    // is applied.
    const FVertigyroWaterStreamStep Last = StepWaterStream(Dying, false, 3276);
    EXPECT_FALSE(Last.bAlive);
    EXPECT_EQ(Last.Displacement, FIntVector::ZeroValue);
    EXPECT_EQ(Dying.Life, 0);
    EXPECT_EQ(Dying.Speed, 65536);
}

TEST(FixedPointHelpers, FireWaterHitRecords)
{
    struct FCase
    {
        bool bQuarter;
        int32 Strength;
        bool bOnWater;
        FVertigyroFireWaterHit Expected;
    };
    // On water the strength and the quarter flag make no difference. Otherwise strengths from 2.0
    // up give 9 and lower ones 8, judged before quartering: 3.0 >> 2 is only 0.75 and still gives
    // 9. Quartering truncates, so 7 becomes 1, and a negative strength is recorded as 0.
    const FCase Cases[] = {
        {false, FixedFromWhole(3), true, {false, 0, 8, 15}},
        {true, FixedFromWhole(3), true, {false, 0, 8, 15}},
        {false, FixedFromWhole(2), false, {true, FixedFromWhole(2), 9, 10}},
        {false, FixedFromWhole(2) - 1, false, {true, FixedFromWhole(2) - 1, 8, 10}},
        {true, FixedFromWhole(3), false, {true, FixedFromWhole(3) >> 2, 9, 10}},
        {true, 7, false, {true, 1, 8, 10}},
        {false, -5, false, {true, 0, 8, 10}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(MakeFireWaterHit(Case.bQuarter, Case.Strength, Case.bOnWater), Case.Expected) << Case.Strength;
    }
}
