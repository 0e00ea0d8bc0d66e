#pragma once

#include "Core/CoreTypes.h"

#include <array>
#include <optional>
#include <vector>

// The radio's own shuffle generator, a lagged subtractive generator of 55 words, so a seed gives
// the same programme on every machine.
class FVertigyroRadioShuffleRandom
{
public:
    // Each word is the next value of a 32-bit linear congruential sequence from Seed, shifted
    // down to 31 bits.
    void Seed(uint32 Seed);
    uint32 Draw();

private:
    static constexpr int32 NumWords = 55;
    std::array<uint32, NumWords> Words{};
    int32 First = 0;
    int32 Second = 31;
};

// Shuffles Order in place. With AvoidFirst, a shuffled list that starts with that value swaps its
// first entry with the last one (or, when that holds the value too, with the last one that does
// not), so a new pass never opens with what ended the last one unless every entry is that value.
void ShuffleOrder(std::vector<int32>& Order, FVertigyroRadioShuffleRandom& Random,
                  std::optional<int32> AvoidFirst = std::nullopt);
