/*
 * Fixes the numeric behaviour of the scalar math helpers, above all at their edges. One table of
 * expected roundings drives both the double and the float tests, and further tests cover tiny
 * values, the ends of the integer range, NaN and overflow. Interpolation, range mapping, wrapping
 * and angles are checked with small hand-computed cases. The random tests share one global
 * generator, so they seed it first and depend on the exact sequence of draws that follows.
 */
#include "Core/Math/MathUtility.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
// One input with its expected result for each rounding mode. Inputs must be exactly representable
// as float, because the float test casts them and expects the same integers.
struct FRoundingCase
{
    double Input;
    int32 Round;
    int32 Floor;
    int32 Ceil;
    int32 Trunc;
};

// Halves are where the shifted forms differ from naive rounding.
constexpr FRoundingCase RoundingCases[] = {
    {0.5, 1, 0, 1, 0},  {1.5, 2, 1, 2, 1},      {-0.5, 0, -1, 0, 0}, {-1.5, -1, -2, -1, -1},
    {2.5, 3, 2, 3, 2},  {-2.5, -2, -3, -2, -2}, {0.0, 0, 0, 0, 0},   {-0.0, 0, 0, 0, 0},
    {0.25, 0, 0, 1, 0}, {-0.25, 0, -1, 0, 0},   {7.0, 7, 7, 7, 7},   {-7.0, -7, -7, -7, -7},
};
} // namespace

TEST(FMathRounding, ShiftedFormsAtHalvesDouble)
{
    for (const FRoundingCase& Case : RoundingCases)
    {
        // Halves round towards positive infinity, neither to even nor away from zero: 2.5 gives 3
        // and -2.5 gives -2.
        EXPECT_EQ(FMath::RoundToInt(Case.Input), Case.Round) << Case.Input;
        EXPECT_EQ(FMath::FloorToInt(Case.Input), Case.Floor) << Case.Input;
        EXPECT_EQ(FMath::CeilToInt(Case.Input), Case.Ceil) << Case.Input;
        EXPECT_EQ(FMath::TruncToInt(Case.Input), Case.Trunc) << Case.Input;
    }
    // In double the tiny offset survives doubling and shifting: 2x - 0.5 is just below -0.5,
    // rounds to -1, and halves down to -1.
    EXPECT_EQ(FMath::FloorToInt(-1e-9), -1);
    EXPECT_EQ(FMath::CeilToInt(1e-9), 1);
}

TEST(FMathRounding, ShiftedFormsAtHalvesFloat)
{
    for (const FRoundingCase& Case : RoundingCases)
    {
        const float Input = static_cast<float>(Case.Input);
        EXPECT_EQ(FMath::RoundToInt(Input), Case.Round) << Input;
        EXPECT_EQ(FMath::FloorToInt(Input), Case.Floor) << Input;
        EXPECT_EQ(FMath::CeilToInt(Input), Case.Ceil) << Input;
        EXPECT_EQ(FMath::TruncToInt(Input), Case.Trunc) << Input;
    }
}

TEST(FMathRounding, DoubledValueIsRoundedInTheArgumentsPrecision)
{
    // In float, 2x - 0.5 rounds to -0.5 and then to even 0: the float form keeps that quirk.
    EXPECT_EQ(FMath::FloorToInt(-1e-9f), 0);
    // The mirror image of the floor case: 2e-9 is lost beside 0.5 in float, so the result is 0
    // where the double form gives 1.
    EXPECT_EQ(FMath::CeilToInt(1e-9f), 0);
    // Odd doubled values at the top of the range still halve into range.
    EXPECT_EQ(FMath::RoundToInt(2147483647.4), MAX_int32);
    // Doubling this input gives 4294967294, which no int32 can hold, so the intermediate value
    // needs a wider type.
    EXPECT_EQ(FMath::FloorToInt(2147483647.0), MAX_int32);
    EXPECT_EQ(FMath::RoundToInt(-2147483648.0), MIN_int32);
    EXPECT_EQ(FMath::CeilToInt(-2147483648.0), MIN_int32);
}

TEST(FMathRounding, NaNGivesZeroAndOverflowSaturates)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    const float NaNf = std::numeric_limits<float>::quiet_NaN();
    const float Inff = std::numeric_limits<float>::infinity();

    EXPECT_EQ(FMath::RoundToInt(NaN), 0);
    EXPECT_EQ(FMath::FloorToInt(NaN), 0);
    EXPECT_EQ(FMath::CeilToInt(NaN), 0);
    EXPECT_EQ(FMath::TruncToInt(NaN), 0);
    EXPECT_EQ(FMath::RoundToInt(NaNf), 0);
    EXPECT_EQ(FMath::FloorToInt(NaNf), 0);
    EXPECT_EQ(FMath::CeilToInt(NaNf), 0);
    EXPECT_EQ(FMath::TruncToInt(NaNf), 0);
    EXPECT_EQ(FMath::RoundToInt64(NaN), 0);

    // The three sizes fail differently: 1e10 is too big for int32 but fits int64, 1e300 fits
    // neither, and infinity is not finite. A plain cast of an out-of-range value is undefined
    // behaviour in C++, so saturation has to be explicit.
    for (const double Big : {1e10, 1e300, Inf})
    {
        EXPECT_EQ(FMath::RoundToInt(Big), MAX_int32) << Big;
        EXPECT_EQ(FMath::FloorToInt(Big), MAX_int32) << Big;
        EXPECT_EQ(FMath::CeilToInt(Big), MAX_int32) << Big;
        EXPECT_EQ(FMath::TruncToInt(Big), MAX_int32) << Big;
        EXPECT_EQ(FMath::RoundToInt(-Big), MIN_int32) << Big;
        EXPECT_EQ(FMath::FloorToInt(-Big), MIN_int32) << Big;
        EXPECT_EQ(FMath::CeilToInt(-Big), MIN_int32) << Big;
        EXPECT_EQ(FMath::TruncToInt(-Big), MIN_int32) << Big;
    }
    EXPECT_EQ(FMath::RoundToInt(3e9f), MAX_int32);
    EXPECT_EQ(FMath::FloorToInt(-Inff), MIN_int32);
    EXPECT_EQ(FMath::CeilToInt(Inff), MAX_int32);
    EXPECT_EQ(FMath::TruncToInt(-3e9f), MIN_int32);
    EXPECT_EQ(FMath::FloorToInt64(1e30), MAX_int64);
    EXPECT_EQ(FMath::CeilToInt64(-1e30), MIN_int64);
}

TEST(FMathInterp, FInterpToStepsAFractionAndSnapsWhenClose)
{
    // The step is the distance times DeltaTime * Speed: 10 * (0.1 * 5) = 5.
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, 10.0, 0.1, 5.0), 5.0);
    // The fraction 1 * 5 is capped at 1, so a long frame lands on the target instead of
    // overshooting it.
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, 10.0, 1.0, 5.0), 10.0);
    // Zero speed means jump to the target, not stand still.
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(3.0, 10.0, 0.1, 0.0), 10.0);
    // An unsnapped step would cover just 1% of the distance, so reaching the target exactly shows
    // the closeness rule.
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, 5e-5, 0.01, 1.0), 5e-5);
    EXPECT_FLOAT_EQ(FMath::FInterpTo(0.0f, 10.0f, 0.1f, 5.0f), 5.0f);
    // Here speed is in units per second, so the step is 3 whatever the distance, with its sign
    // taken from the direction.
    EXPECT_DOUBLE_EQ(FMath::FInterpConstantTo(0.0, 10.0, 1.0, 3.0), 3.0);
    EXPECT_DOUBLE_EQ(FMath::FInterpConstantTo(0.0, -10.0, 1.0, 3.0), -3.0);
    // 9 + 3 would pass the target, so the step is limited to the remaining 1.
    EXPECT_DOUBLE_EQ(FMath::FInterpConstantTo(9.0, 10.0, 1.0, 3.0), 10.0);
}

TEST(FMathRanges, MappedRangeWrapAndAngles)
{
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(0.0, 10.0), FVector2D(100.0, 200.0), 5.0), 150.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(0.0, 10.0), FVector2D(100.0, 200.0), 20.0), 200.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(0.0, 10.0), FVector2D(100.0, 200.0), -5.0), 100.0);
    // The input range may run backwards: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(10.0, 0.0), FVector2D(0.0, 1.0), 2.5), 0.75);
    // A degenerate input range reads as 1 at or above it, else 0.
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5.0, 5.0), FVector2D(0.0, 1.0), 5.0), 1.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5.0, 5.0), FVector2D(0.0, 1.0), 4.0), 0.0);

    // Wrapping moves by the range size, 5: 7 becomes 2 and -1 becomes 4. Both bounds belong to the
    // range, so 5 stays 5 and does not become 0.
    EXPECT_EQ(FMath::Wrap(7, 0, 5), 2);
    EXPECT_EQ(FMath::Wrap(-1, 0, 5), 4);
    EXPECT_EQ(FMath::Wrap(5, 0, 5), 5);
    // A range of zero size returns its bound; repeatedly adding a size of 0 would never get there.
    EXPECT_EQ(FMath::Wrap(3, 4, 4), 4);
    EXPECT_DOUBLE_EQ(FMath::Wrap(370.0, 0.0, 360.0), 10.0);
    // -1000000 + 2778 * 360 = 80.
    EXPECT_DOUBLE_EQ(FMath::Wrap(-1e6, 0.0, 360.0), 80.0);

    EXPECT_DOUBLE_EQ(FMath::UnwindDegrees(190.0), -170.0);
    // -180 is kept as it is here, whereas FRotator::NormalizeAxis turns it into 180.
    EXPECT_DOUBLE_EQ(FMath::UnwindDegrees(-540.0), -180.0);
    // The raw difference is -340, and adding a full turn gives the short way, 20.
    EXPECT_DOUBLE_EQ(FMath::FindDeltaAngleDegrees(170.0, -170.0), 20.0);
    EXPECT_DOUBLE_EQ(FMath::ClampAngle(100.0, -45.0, 45.0), 45.0);
    EXPECT_DOUBLE_EQ(FMath::ClampAngle(-100.0, -45.0, 45.0), -45.0);
    // A zero divisor yields 0 instead of the NaN that std::fmod returns.
    EXPECT_DOUBLE_EQ(FMath::Fmod(5.0, 0.0), 0.0);
    // The fraction is measured from the floor: -1.25 - (-2) = 0.75, so it is not negative for
    // negative input.
    EXPECT_DOUBLE_EQ(FMath::Frac(-1.25), 0.75);
    // Input outside [-1, 1] is clamped first, so slight rounding excess cannot turn into NaN.
    EXPECT_FLOAT_EQ(FMath::Asin(2.0f), HALF_PI);
}

TEST(FMathIntegers, PowersAndDivision)
{
    EXPECT_TRUE(FMath::IsPowerOfTwo(64));
    EXPECT_FALSE(FMath::IsPowerOfTwo(96));
    EXPECT_EQ(FMath::DivideAndRoundUp(10, 4), 3);
    EXPECT_EQ(FMath::DivideAndRoundUp(8, 4), 2);
    EXPECT_EQ(FMath::RoundUpToPowerOfTwo(33u), 64u);
    EXPECT_EQ(FMath::CeilLogTwo(1u), 0u);
    EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
    // The value is a double and the bounds are floats, so this also checks that mixed argument
    // types compile.
    EXPECT_DOUBLE_EQ(FMath::Clamp(0.5, 0.0f, 1.0f), 0.5);
}

TEST(FMathRandom, RandFollowsTheCRuntimeSequenceAndSRandRepeats)
{
    FMath::SRand(1);
    EXPECT_EQ(FMath::Rand(), 41);
    EXPECT_EQ(FMath::Rand(), 18467);
    EXPECT_EQ(FMath::Rand(), 6334);

    FMath::SRand(42);
    const int32 First[3] = {FMath::Rand(), FMath::Rand(), FMath::Rand()};
    EXPECT_EQ(First[0], 175);
    EXPECT_EQ(First[1], 400);
    EXPECT_EQ(First[2], 17869);
    // Seeding again must restart the sequence from its first value.
    FMath::SRand(42);
    EXPECT_EQ(FMath::Rand(), First[0]);
}

TEST(FMathRandom, RangesAreInclusiveAndFractionsStayBelowOne)
{
    FMath::SRand(7);
    int32 MinSeen = MAX_int32;
    int32 MaxSeen = MIN_int32;
    std::set<int32> Dice;
    // Both ends of 0..32767 must turn up, which 100000 draws make likely but not certain. The
    // fixed seed makes the outcome repeatable, so changing the seed, the number of draws or the
    // calls inside the loop can break the two checks on the extremes.
    for (int32 Draw = 0; Draw < 100000; ++Draw)
    {
        const int32 Value = FMath::Rand();
        MinSeen = FMath::Min(MinSeen, Value);
        MaxSeen = FMath::Max(MaxSeen, Value);
        const float Fraction = FMath::FRand();
        ASSERT_GE(Fraction, 0.0f);
        ASSERT_LT(Fraction, 1.0f);
        Dice.insert(FMath::RandRange(1, 6));
    }
    EXPECT_EQ(MinSeen, 0);
    EXPECT_EQ(MaxSeen, 32767);
    EXPECT_EQ(Dice, (std::set<int32>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(FMath::RandRange(9, 9), 9);
    // An empty range gives 0.
    EXPECT_EQ(FMath::RandHelper(0), 0);
    EXPECT_NEAR(FMath::VRand().Size(), 1.0, 1e-9);
}
