#include "Audio/Radio/VertigyroRadioShuffle.h"

#include <utility>

namespace
{
constexpr uint32 SeedMultiplier = 1664525u;
constexpr uint32 SeedIncrement = 1013904223u;
constexpr int32 SecondIndexStart = 31;
} // namespace

void FVertigyroRadioShuffleRandom::Seed(uint32 Seed)
{
    uint32 Value = Seed;
    for (uint32& Word : Words)
    {
        Value = Value * SeedMultiplier + SeedIncrement;
        Word = Value >> 1;
    }
    First = 0;
    Second = SecondIndexStart;
}

uint32 FVertigyroRadioShuffleRandom::Draw()
{
    First = (First + 1) % NumWords;
    Second = (Second + 1) % NumWords;
    Words[static_cast<size_t>(First)] -= Words[static_cast<size_t>(Second)];
    return Words[static_cast<size_t>(First)];
}

void ShuffleOrder(std::vector<int32>& Order, FVertigyroRadioShuffleRandom& Random, std::optional<int32> AvoidFirst)
{
    for (size_t Index = 1; Index < Order.size(); ++Index)
    {
        const size_t Other = Random.Draw() % static_cast<uint32>(Index + 1);
        if (Other != Index)
        {
            std::swap(Order[Index], Order[Other]);
        }
    }
    if (!AvoidFirst || Order.size() < 2 || Order.front() != *AvoidFirst)
    {
        return;
    }
    // Normally the last entry takes its place. The programme holds its kinds several times, and
    // when the last is the avoided value too, the last entry that differs does instead.
    for (size_t Index = Order.size() - 1; Index > 0; --Index)
    {
        if (Order[Index] != *AvoidFirst)
        {
            std::swap(Order.front(), Order[Index]);
            return;
        }
    }
}
