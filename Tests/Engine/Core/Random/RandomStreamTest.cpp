/*
 * Pins down the exact numbers FRandomStream draws, since anything seeded depends on the same seed
 * giving the same sequence. Each draw first advances the current seed and then derives its result
 * from the new one, while the initial seed stays put so that Reset can start over.
 */
#include "Core/Random/RandomStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(FRandomStream, KnownSequenceFromSeed)
{
    // Seed 1996: seeds from Seed * 196314165 + 907633515 (mod 2^32); fractions from the top 23 bits.
    FRandomStream Stream(1996);
    EXPECT_EQ(Stream.GetInitialSeed(), 1996);
    EXPECT_EQ(Stream.GetCurrentSeed(), 1996);
    EXPECT_EQ(Stream.GetFraction(), 0.4443998336791992f);
    // 1996 * 196314165 + 907633515 is 392750706855, which leaves 1908682919 modulo 2^32.
    EXPECT_EQ(Stream.GetCurrentSeed(), 1908682919);
    EXPECT_EQ(Stream.GetFraction(), 0.11942386627197266f);
    EXPECT_EQ(Stream.FRand(), 0.11063504219055176f);
    EXPECT_EQ(Stream.GetUnsignedInt(), 3803824288u);
    EXPECT_EQ(Stream.GetCurrentSeed(), static_cast<int32>(3803824288u));
    EXPECT_EQ(Stream.GetInitialSeed(), 1996);

    Stream.Reset();
    // The same three draws as above, scaled: 0.4444 * 128 is 56.88, cut down to 56.
    EXPECT_EQ(Stream.RandRange(0, 127), 56);
    EXPECT_EQ(Stream.RandRange(0, 127), 15);
    EXPECT_EQ(Stream.RandRange(0, 127), 14);

    FRandomStream Negative(-1);
    EXPECT_EQ(Negative.GetCurrentSeed(), -1);
    EXPECT_EQ(Negative.GetUnsignedInt(), 0xFFFFFFFFu * 196314165u + 907633515u);
}

TEST(FRandomStream, RangesAreInclusiveAndFractionsBelowOne)
{
    // Draws work on a const stream and still move its current seed on.
    const FRandomStream Stream(12345);
    std::set<int32> Seen;
    for (int32 Draw = 0; Draw < 20000; ++Draw)
    {
        const int32 Value = Stream.RandRange(-2, 2);
        ASSERT_GE(Value, -2);
        ASSERT_LE(Value, 2);
        Seen.insert(Value);
        const float Fraction = Stream.GetFraction();
        ASSERT_GE(Fraction, 0.0f);
        ASSERT_LT(Fraction, 1.0f);
        const double Ranged = Stream.FRandRange(10.0, 20.0);
        ASSERT_GE(Ranged, 10.0);
        ASSERT_LT(Ranged, 20.0);
    }
    EXPECT_EQ(Seen, (std::set<int32>{-2, -1, 0, 1, 2}));

    // No draw is made for an empty range.
    const int32 Before = Stream.GetCurrentSeed();
    EXPECT_EQ(Stream.RandHelper(0), 0);
    EXPECT_EQ(Stream.GetCurrentSeed(), Before);
    EXPECT_EQ(Stream.RandRange(7, 7), 7);
    EXPECT_NEAR(Stream.GetUnitVector().Size(), 1.0, 1e-6);
}

TEST(FRandomStream, TheWidestRangeSpansAllOfInt32)
{
    // A range of 2^32 values: the offset from the lowest is the fraction times 2^32.
    const FRandomStream Stream(1996);
    // The top 23 bits of 1908682919 are 3727896, and 3727896 * 512 is the offset 1908682752.
    EXPECT_EQ(Stream.RandRange(MIN_int32, MAX_int32), MIN_int32 + 1908682752);
    int32 Lowest = MAX_int32;
    int32 Highest = MIN_int32;
    // About 3.4 percent of the range lies beyond each limit, and the fixed seed makes the outcome
    // the same on every run.
    for (int32 Draw = 0; Draw < 1000; ++Draw)
    {
        const int32 Value = Stream.RandRange(MIN_int32, MAX_int32);
        Lowest = std::min(Lowest, Value);
        Highest = std::max(Highest, Value);
    }
    EXPECT_LT(Lowest, -2000000000);
    EXPECT_GT(Highest, 2000000000);
}

TEST(FRandomStream, ResetAndReseedRepeatTheSequence)
{
    FRandomStream Stream(77);
    const float First = Stream.FRand();
    const int32 Second = Stream.RandRange(0, 1000);
    Stream.Reset();
    EXPECT_EQ(Stream.FRand(), First);
    EXPECT_EQ(Stream.RandRange(0, 1000), Second);
    FRandomStream Copy;
    // Initialize must leave the stream as if it had been constructed with the seed.
    Copy.Initialize(77);
    EXPECT_EQ(Copy.FRand(), First);
}
