/*
 * Checks the radio's shuffle and the small random generator that drives it, without a world or
 * files. The first two tests pin exact results for fixed seeds, so a change to the generator or to
 * the way the shuffle draws from it shows up at once. The other two run 200 seeds against the
 * optional last argument of the shuffle, a value that must not come first while the list holds a
 * different one.
 */
#include "Audio/Radio/VertigyroRadioShuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

TEST(VertigyroRadioShuffleTest, GeneratorSequenceIsPinned)
{
    FVertigyroRadioShuffleRandom Random;
    Random.Seed(12345);
    const uint32 Expected[] = {3336933367u, 540044434u, 132971619u, 4182767118u, 208297903u, 3685370090u};
    for (const uint32 Value : Expected)
    {
        EXPECT_EQ(Random.Draw(), Value);
    }
    Random.Seed(0);
    EXPECT_EQ(Random.Draw(), 4096815322u);
    EXPECT_EQ(Random.Draw(), 950658059u);
}

TEST(VertigyroRadioShuffleTest, ShuffleIsPinnedAndKeepsEveryEntry)
{
    FVertigyroRadioShuffleRandom Random;
    Random.Seed(12345);
    std::vector<int32> Order = {0, 1, 2, 3, 4, 5, 6};
    ShuffleOrder(Order, Random);
    EXPECT_EQ(Order, (std::vector<int32>{0, 5, 1, 6, 3, 2, 4}));

    std::vector<int32> Empty;
    ShuffleOrder(Empty, Random, 0);
    EXPECT_TRUE(Empty.empty());
    // A single entry cannot avoid itself.
    std::vector<int32> Single = {7};
    ShuffleOrder(Single, Random, 7);
    EXPECT_EQ(Single, std::vector<int32>{7});
}

TEST(VertigyroRadioShuffleTest, AvoidedValueNeverOpensTheList)
{
    FVertigyroRadioShuffleRandom Random;
    for (uint32 Seed = 0; Seed < 200; ++Seed)
    {
        Random.Seed(Seed);
        for (int32 Count = 2; Count <= 7; ++Count)
        {
            std::vector<int32> Order(static_cast<size_t>(Count));
            std::iota(Order.begin(), Order.end(), 0);
            // The list counts up from 0, so with Count 4 it is 0, 1, 2, 3 and the avoided value is
            // 3.
            const int32 Avoid = Order.back();
            ShuffleOrder(Order, Random, Avoid);
            EXPECT_NE(Order.front(), Avoid) << "seed " << Seed << " count " << Count;
            std::vector<int32> Sorted = Order;
            std::sort(Sorted.begin(), Sorted.end());
            EXPECT_EQ(Sorted.front(), 0);
            EXPECT_EQ(Sorted.back(), Count - 1);
            // In a list of Count integers, a smallest value of 0, a largest of Count - 1 and no
            // equal neighbours after sorting leave just one possibility: each number once.
            EXPECT_EQ(std::adjacent_find(Sorted.begin(), Sorted.end()), Sorted.end());
        }
    }
}

TEST(VertigyroRadioShuffleTest, AvoidedKindNeverOpensAProgrammeThatRepeatsIt)
{
    // Four music entries (0) among seven: the last entry is often music too.
    FVertigyroRadioShuffleRandom Random;
    int32 LastWasAvoidedToo = 0;
    for (uint32 Seed = 0; Seed < 200; ++Seed)
    {
        Random.Seed(Seed);
        std::vector<int32> Programme = {0, 0, 0, 0, 1, 2, 3};
        // The copy carries the same generator state, so Plain gets the order that Programme would
        // have had without an avoided value.
        FVertigyroRadioShuffleRandom Probe = Random;
        std::vector<int32> Plain = Programme;
        ShuffleOrder(Plain, Probe);
        ShuffleOrder(Programme, Random, 0);
        EXPECT_NE(Programme.front(), 0) << "seed " << Seed;
        if (Plain.front() == 0 && Plain.back() == 0)
        {
            ++LastWasAvoidedToo;
        }
        else if (Plain.front() == 0)
        {
            // The usual case is the plain first-and-last swap.
            std::swap(Plain.front(), Plain.back());
            EXPECT_EQ(Programme, Plain) << "seed " << Seed;
        }
    }
    // Swapping two equal ends cannot help, so those seeds are only counted above; this makes sure
    // that the harder case did occur.
    EXPECT_GT(LastWasAvoidedToo, 0);
    std::vector<int32> AllAvoided = {5, 5, 5};
    ShuffleOrder(AllAvoided, Random, 5);
    EXPECT_EQ(AllAvoided, (std::vector<int32>{5, 5, 5}));
}
