/*
 * Pins the raw results of the fixed-point arithmetic used for flight: conversion from float,
 * products and quotients, angle wrapping, the sine table and damping. Angles are tenths of a
 * degree in 16.16, so a full turn is 3600 and int32 holds about nine of them. Sine and cosine read
 * a shared quarter-turn table and mirror it for the other quadrants. Rounding differs between
 * operations, so the cases sit on halves, signs and range limits.
 */
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Flight/Model/VertigyroFlightState.h"

#include "Core/Math/MathUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
constexpr int32 Tenths(int32 Whole)
{
    return FixedFromWhole(Whole);
}
} // namespace

TEST(FlightFixedPoint, ToFixedRoundsHalvesUpAndSaturates)
{
    struct FCase
    {
        float Value;
        int32 Expected;
    };
    // Half of one raw unit, a power of two that a float holds exactly, so the halves below are
    // true ties.
    constexpr float HalfRaw = 1.0f / 131072.0f;
    // 32768 x 65536 is 2^31, one more than int32 holds, while -32768 lands exactly on the minimum.
    // 1/20 is 3276.8 raw and rounds up to 3277.
    const FCase Cases[] = {
        {1.0f, 65536},
        {1.2f, 78643},
        {0.2f, 13107},
        {250.0f, 0x00FA0000},
        {1.0f / 60.0f, 1092},
        {1.0f / 20.0f, 3277},
        {-0.3f, -19661},
        // Exact halves of a raw unit go up, as the floor of v x 65536 + 1/2.
        {HalfRaw, 1},
        {3.0f * HalfRaw, 2},
        {-HalfRaw, 0},
        {-3.0f * HalfRaw, -1},
        // Out of range and not finite: saturated, NaN 0.
        {32768.0f, MAX_int32},
        {-32768.0f, MIN_int32},
        {1.0e10f, MAX_int32},
        {-1.0e10f, MIN_int32},
        {std::numeric_limits<float>::infinity(), MAX_int32},
        {-std::numeric_limits<float>::infinity(), MIN_int32},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(ToFixed(Case.Value), Case.Expected) << Case.Value;
    }
    EXPECT_EQ(FixedToFloat(98304), 1.5f);
}

TEST(FlightFixedPoint, ProductsRoundDownAndQuotientsTruncate)
{
    EXPECT_EQ(FixedMul(Tenths(3), FixedOne / 2), Tenths(3) / 2);
    EXPECT_EQ(FixedMul(-1, 1), -1); // -1 / 65536 rounds towards minus infinity
    // The product is formed in 64 bits and shifted, and only then wrapped to 32 bits; it does not
    // saturate as the float conversion does.
    EXPECT_EQ(FixedMul(MAX_int32, MAX_int32), WrapToInt32((int64{MAX_int32} * MAX_int32) >> 16));
    EXPECT_EQ(FixedDiv(-1, 3 * FixedOne), 0); // -1/3 raw truncates towards zero
    EXPECT_EQ(FixedDiv(FixedOne, 3 * FixedOne), 21845);
    EXPECT_EQ(WrapAdd(MAX_int32, 1), MIN_int32);
    // The minimum has no positive counterpart in int32, so negating it wraps back to itself.
    EXPECT_EQ(WrapNeg(MIN_int32), MIN_int32);
}

TEST(FlightFixedPoint, NormalizeAngleKeepsAFullTurn)
{
    struct FCase
    {
        int32 Angle;
        int32 Expected;
    };
    // Turns are taken off only above 3600 and added only below 0, so both ends of the range can
    // occur: 7200 ends at 3600, but -3600 at 0. For the minimum, ten turns of 235929600 raw added
    // to -2147483648 leave 211812352.
    const FCase Cases[] = {
        {0, 0},
        {Tenths(3600), Tenths(3600)},
        {Tenths(3600) + 1, 1},
        {Tenths(7200), Tenths(3600)},
        {-1, Tenths(3600) - 1},
        {Tenths(-3600), 0},
        {Tenths(-5000), Tenths(2200)},
        {MIN_int32, 211812352}, // ten turns up
        {MAX_int32, 24117247},  // nine turns down
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(NormalizeAngleTenths(Case.Angle), Case.Expected) << Case.Angle;
    }
}

TEST(FlightFixedPoint, SineTableHoldsTheQuarterTurn)
{
    const std::array<int32, FixedSineTableSize>& Table = GetFixedSineTable();
    // Entry i is the sine of i tenths of a degree times 65536, rounded to nearest. Entry 899
    // therefore already reaches 65536, and index 900 must exist as well.
    const std::pair<int32, int32> Entries[] = {{0, 0},       {1, 114},     {100, 11380}, {300, 32768},
                                               {450, 46341}, {600, 56756}, {899, 65536}, {900, 65536}};
    for (const auto& [Index, Value] : Entries)
    {
        EXPECT_EQ(Table[Index], Value) << Index;
    }

    // Built once, whichever thread gets there first.
    std::vector<const std::array<int32, FixedSineTableSize>*> Seen(4, nullptr);
    std::vector<std::thread> Threads;
    for (std::size_t Index = 0; Index < Seen.size(); ++Index)
    {
        // Each thread writes only its own slot of a vector that is not resized, so no lock is
        // needed. Index is captured by value because the loop goes on changing it.
        Threads.emplace_back([&Seen, Index] { Seen[Index] = &GetFixedSineTable(); });
    }
    for (std::thread& Thread : Threads)
    {
        // Joining first makes the pointers written by the threads visible to the comparison below.
        Thread.join();
    }
    for (const auto* Pointer : Seen)
    {
        EXPECT_EQ(Pointer, &Table);
    }
}

TEST(FlightFixedPoint, SinCosByQuadrantOnWholeTenths)
{
    const std::array<int32, FixedSineTableSize>& T = GetFixedSineTable();
    struct FCase
    {
        int32 Angle;
        FVertigyroSinCos Expected;
    };
    // The table index is mirrored in alternate quadrants. At 1200 the sine is T[1800 - 1200] =
    // T[600] and the cosine is -T[1200 - 900] = -T[300]. Negative angles are wrapped first, so -1
    // and 3599 agree.
    const FCase Cases[] = {
        {0, {0, FixedOne}},
        {Tenths(900), {FixedOne, 0}},
        {Tenths(1800), {0, -FixedOne}},
        {Tenths(2700), {-FixedOne, 0}},
        {Tenths(3600), {0, FixedOne}},
        {Tenths(-1), {-T[1], T[899]}},
        {Tenths(3599), {-T[1], T[899]}},
        {Tenths(300) + FixedOne / 2, {T[300], T[600]}}, // the fraction is dropped
        {Tenths(1200), {T[600], -T[300]}},
        {Tenths(2000), {-T[200], -T[700]}},
        {Tenths(3000), {-T[600], T[300]}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FVertigyroFlightState::SinCos(Case.Angle), Case.Expected) << Case.Angle;
    }
}

TEST(FlightFixedPoint, DampingFactorClosesTheShareOverThePeriod)
{
    struct FCase
    {
        int32 Share;
        int32 StepLength;
        int32 Period;
        int32 Expected;
    };
    // The factor is 1 - (1 - share)^(step / period), which makes the damping independent of how
    // time is divided into steps. A share of 2048 is 1/32; over 65536 / 1092, about 60 periods, 1
    // - (31/32)^60 is about 0.851, or 55787 raw. Shares above 1.0 are limited to 1.0.
    const FCase Cases[] = {
        {3276, 1092, 1092, 3276},                            // one period closes the share itself
        {2048, 1092, 1092, 2048},   {2048, 546, 1092, 1032}, // half a period: 1 - sqrt(31/32)
        {2048, 65536, 1092, 55787},                          // a second of sixtieths
        {1008, 1092, 1092, 1008},   {0, 1092, 1092, 0},
        {2048, 1092, 0, FixedOne},  // a period below 1 raw counts as 1
        {FixedOne, 1, 1, FixedOne}, // nothing remains
        {70000, 1, 1, FixedOne},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FVertigyroFlightState::DampingFactor(Case.Share, Case.StepLength, Case.Period), Case.Expected)
            << Case.Share << " " << Case.StepLength << " " << Case.Period;
    }
}
